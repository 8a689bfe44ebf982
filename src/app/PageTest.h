// The page's test mode (?test=1): zorble-sim's options read from the URL's seed, fps,
// clock-start, lang, shot, settings-screen and script (the text of a zorble-sim key script),
// handed to the browser back end, which then plays as zorble-sim does.
#pragma once
#include <string>

// True when the page asked for no test or for one zorble-sim would take; false with a
// one-line message otherwise.
bool StartPageTest(std::string& error);
