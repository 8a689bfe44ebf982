// The names Windows cannot hold as themselves. A file named "nul.txt" opens the null device,
// "C:x" or "x:y" names another drive or a hidden stream, "a." loses its dot and so meets
// "a": extracted there, such a file would land elsewhere than its name says, or nowhere.
#pragma once
#include <string>

class WindowsNames {
public:
    // Null when every part of `path` ('/' between parts) is a name Windows keeps as it is,
    // else why not.
    static const char* Refusal(const std::string& path);

private:
    static const char* PartRefusal(const std::string& part);
    // CON, NUL, COM1, LPT¹ and the like, in any letter case, with or without an extension.
    static bool IsDevice(const std::string& part);
};
