// The records on the result screen: each finished match's replay kept, a two-player result
// added to its list, and a new one-player record announced and its name asked for, over the
// result screen, which holds still until the name is in. Only where the player's files can
// be kept (in zorble-sim, with --records).
#pragma once
#include "records/RecordBook.h"
#include "shell/NameEntry.h"

class ResultRecords {
public:
    // As the result screen starts.
    void MatchEnded();
    // Once per pass before the settings screen; true while the name entry holds the game.
    bool Update();
    void Draw();

private:
    void Finish();

    bool entering_ = false;
    int pass_ = 0;  // passes since the record was announced
    RecordTable table_ = RecordTable::Normal;
    int place_ = 0;
    SoloRecord record_;
    NameEntry entry_;
    int font_ = -1;
    int smallFont_ = -1;
};

extern ResultRecords g_resultRecords;
