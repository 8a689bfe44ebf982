// UTF-8 as the game keeps text, UTF-16 as Windows takes it.
#pragma once
#include <string>

namespace plat::win {

// False (errno EILSEQ) for bytes that are not UTF-8.
bool Widen(const char* utf8, std::wstring& out);
// False for a lone surrogate, which has no UTF-8.
bool Narrow(const wchar_t* wide, std::size_t length, std::string& out);
// errno for the calling thread's last Win32 error.
int ErrnoOfLastError();

}  // namespace plat::win
