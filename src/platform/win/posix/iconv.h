// iconv for the code pages an archive's names come in, on the system's own conversions.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct zw_iconv_state* iconv_t;
iconv_t zw_iconv_open(const char* to, const char* from);
size_t zw_iconv(iconv_t cd, char** in, size_t* inLeft, char** out, size_t* outLeft);
int zw_iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#define iconv_open zw_iconv_open
#define iconv zw_iconv
#define iconv_close zw_iconv_close
