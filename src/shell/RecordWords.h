// The words the records scenes share, in the language the game speaks.
#pragma once
#include "records/RecordBook.h"

// "Normal", "Hard, zorbles", ...
const char* TableTitle(RecordTable table);
// The table a one-player match that just ended counts in.
RecordTable TableOfMatch();
