// The texts the game draws, in the language it speaks: Japanese as written in the code,
// or their English forms.
#pragma once

// The English of a Japanese text or printf format ("%d点"), when the game speaks English;
// otherwise (or for a text without one) the text itself.
const char* Words(const char* japanese);

// The shell's own screens: one of the two forms of a text, as the game speaks.
bool SpeakingEnglish();
const char* Say(const char* japanese, const char* english);
