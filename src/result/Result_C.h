// The result scene: the score or the verdict, then retry or back to the title.
#pragma once
#include <cstdint>

#include "base/Cbase_C.h"

// What the result screen's Update asks of the shell.
constexpr int RESULT_STAY = 0;
constexpr int RESULT_RETRY = 1;
constexpr int RESULT_TO_TITLE = 2;

class Result_C final : public Cbase_C {
public:
    int Update() override;  // one of RESULT_*
    int Draw() override;
    int Init() override;
    int Term() override;
    void Animate();  // what Draw advances besides the picture: the bonus message's sound

    int choice = 0;      // 0 retry, 1 title
    int frameCount = 0;  // Update calls since Init
    int cloudTimer = 0;
    // Both last the whole run: the bonus message shows at most once.
    std::uint8_t bonusDismissed = 0;
    std::uint8_t bonusSoundPlayed = 0;

private:
    bool BonusPending() const;  // a score above 150000 whose message is not yet dismissed
};
