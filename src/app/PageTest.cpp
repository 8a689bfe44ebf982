#include "app/PageTest.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/Settings.h"
#include "platform/web/TestMode.h"
#include "shell/SettingsScreen.h"
#include "sim/Options.h"

namespace {

// A script this long in a URL is not one of ours.
constexpr int kMostUrlBytes = 4 << 20;
// Leads the arguments' text in place of the program's name when a value was refused.
constexpr char kRefusedMark = '\x01';

// clang-format off
// zorble-sim's arguments for the URL's test options, one a line; empty when not in test mode.
// A value holding a control character (a newline would make it two arguments) gives only
// the refusal's mark and the option's name.
EM_JS(char*, JsTestArguments, (int most), {
    var url = new URLSearchParams(location.search);
    if (url.get('test') !== '1') return 0;
    // Line ends and tabs (codes 9, 10, 13) are kept only where allowed.
    var control = function (text, lines) {
        for (var i = 0; i < text.length; ++i) {
            var c = text.charCodeAt(i);
            if ((c < 32 || c === 127) && !(lines && (c === 9 || c === 10 || c === 13))) return true;
        }
        return false;
    };
    var args = ['zorble'];
    var refused = null;
    ['seed', 'fps', 'clock-start', 'lang', 'shot'].forEach(function (name) {
        if (!url.has(name)) return;
        if (control(url.get(name), false)) refused = refused || name;
        args.push('--' + name, url.get(name));
    });
    if (url.get('settings-screen') === '1') args.push('--settings-screen');
    if (control(url.get('script') || '', true)) refused = refused || 'script';
    var text = refused ? String.fromCharCode(1) + refused : args.join('\n');
    return text.length * 3 < most ? allocateUTF8(text) : 0;
});

EM_JS(char*, JsTestScript, (int most), {
    var script = new URLSearchParams(location.search).get('script') || "";
    return script.length * 3 < most ? allocateUTF8(script) : 0;
});
// clang-format on

std::string Take(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(text.substr(at, end - at));
    out.push_back(text.substr(at));
    return out;
}

}  // namespace

bool StartPageTest(std::string& error) {
    std::string arguments = Take(JsTestArguments(kMostUrlBytes));
    if (arguments.empty()) return true;
    if (arguments[0] == kRefusedMark)
        return error = "the value of " + arguments.substr(1) + " holds a control character", false;
    std::vector<std::string> words = Lines(arguments);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    SimOptions options;
    if (!ParseArgs(static_cast<int>(argv.size()), argv.data(), options, error)) return false;
    char* script = JsTestScript(kMostUrlBytes);
    if (!script) return error = "the script is too long", false;
    if (!ParseScript(Take(script), options.actions, error)) return false;
    // Several lines for one pass add up in the script's order, as in zorble-sim.
    std::stable_sort(options.actions.begin(), options.actions.end(),
                     [](const KeyAction& a, const KeyAction& b) { return a.pass < b.pass; });
    if (options.settingsScreen) SettingsScreen::Enable();
    plat::TheSettings().language = options.english ? plat::Language::English : plat::Language::Japanese;
    plat::web::TestPlan plan;
    plan.seed = options.seed;
    plan.fps = options.fps;
    plan.clockStart = options.clockStart;
    plan.shots = std::move(options.shots);
    for (const KeyAction& a : options.actions) plan.keys.push_back({a.pass, a.scanCode, a.down});
    plat::web::TestMode::Begin(std::move(plan));
    return true;
}
