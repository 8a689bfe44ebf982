/*
 * Asks Windows for folders, the interface language and the command line, and hands text back as
 * UTF-8 through Narrow. Both folder calls report failure as an empty string, so a caller has to
 * test for that before building a path on it. Utf8Arguments replaces the caller's argc and argv
 * only once every argument has converted.
 */
#include "SystemPlaces.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "WideText.h"

namespace plat::win {

std::string ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A cut-off path returns the full buffer size, so only a smaller n means a whole path.
        // Otherwise the buffer doubles from 260, and the search ends after 33280.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    std::size_t slash = path.find_last_of(L"\\/");
    std::string out;
    if (slash == std::wstring::npos || !Narrow(path.c_str(), slash, out)) return {};
    return out;
}

std::string AppDataFolder(const char* leaf) {
    PWSTR folder = nullptr;
    std::string out;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) {
        if (!Narrow(folder, wcslen(folder), out)) out.clear();
    }
    CoTaskMemFree(folder);
    if (out.empty()) return {};
    return out + "\\" + leaf;
}

bool SpeaksJapanese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE; }

void Utf8Arguments(int& argc, char**& argv) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return;
    static std::vector<std::string> strings;
    static std::vector<char*> pointers;
    strings.assign(static_cast<std::size_t>(n), std::string());
    for (int i = 0; i < n; ++i) {
        if (!Narrow(wide[i], wcslen(wide[i]), strings[static_cast<std::size_t>(i)])) {
            LocalFree(wide);
            return;  // a lone surrogate: the C library's own argv, as good as it gets
        }
    }
    LocalFree(wide);
    pointers.clear();
    // Taken only now that the vector has its final size: moving a short string would move its
    // characters too.
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    argc = n;
    argv = pointers.data();
}

}  // namespace plat::win
