/*
 * Takes one swordsman from a key press to a swing, on to rapid cutting and back to ready, and
 * picks the picture for each step. It keeps no data of its own: timers and cells belong to the
 * caller's object, while stance, blade and swing length are shared variables. Update moves the
 * timers, and Animate turns them into cells that the next Update reads to bring the blade out, so
 * an Animate has to follow each Update.
 */
#include "match/Swordsman.h"

#include "base/MatchState.h"
#include "base/Input.h"

void SwordsmanInit(const SwordsmanFields& f, const SwordsmanSide& side) {
    *side.state = Stance::Inactive;
    // The swing and rapid timers are left alone because Update clears them on entering those
    // states.
    f.pressCount = 0;
    f.idleTimer = 0;
    *side.bladeOut = 0;
    *side.swingFrames = 0;
}

void SwordsmanUpdate(const SwordsmanFields& f, const SwordsmanSide& side, int key) {
    Stance& state = *side.state;
    // Only the value 1 counts as a new press; any other hold value does nothing here.
    const bool fresh = KeyHold[key] == 1;
    switch (state) {
        case Stance::Inactive:
            ++f.idleTimer;
            *side.swingFrames = 0;
            break;
        case Stance::Ready:
            ++f.idleTimer;
            *side.swingFrames = 0;
            if (fresh) {
                f.swingTimer = 0;
                f.pressCount = 0;
                state = Stance::Swing;
                RestartSe(TargetInZone == 1 ? SE_crash17 : SE_swing06_e);
            }
            *side.bladeOut = 0;
            break;
        case Stance::Swing:
            // Cell 3 is set at timer 6, so the blade is out after updates 7 to 10; update 11 ends
            // the swing.
            ++f.swingTimer;
            ++*side.swingFrames;
            if (fresh) ++f.pressCount;
            if (f.pressCount >= 1) {
                f.rapidTimer = 0;
                // Two banked presses last 20 updates of rapid cutting if no more come: one goes at
                // 10, the other at 20.
                f.pressCount = 2;
                state = Stance::Rapid;
            }
            // The blade comes out once the last swing cell is showing.
            if (f.swingCell >= 3) *side.bladeOut = 1;
            // The swing is over even if a press just asked for rapid cutting.
            if (f.swingTimer > 10) {
                state = Stance::Ready;
                *side.bladeOut = 0;
            }
            break;
        case Stance::Stunned:
            *side.swingFrames = 0;
            *side.bladeOut = 0;
            if (*side.blastTimer < 1) state = Stance::Ready;
            break;
        case Stance::Rapid:
            ++f.rapidTimer;
            ++*side.swingFrames;
            // The bank stops at 4, so no more than 40 updates remain once the presses stop.
            if (fresh && f.pressCount < 4) ++f.pressCount;
            // Every tenth update uses up one banked press.
            if (f.rapidTimer % 10 == 0) {
                --f.pressCount;
                RestartSe(SE_crash15);
            }
            if (f.pressCount <= 0) state = Stance::Ready;
            break;
        default:
            break;
    }
}

void SwordsmanAnimate(const SwordsmanFields& f, const SwordsmanSide& side) {
    if (MatchPhase == Phase::Finished) return;  // the finished hold keeps the last pose
    switch (*side.state) {
        case Stance::Inactive:
        case Stance::Ready: {
            const int r = f.idleTimer % 24;
            if (r == 0) f.idleCell = 0;
            if (r == 12) f.idleCell = 4;
            break;
        }
        case Stance::Swing:
            // These tests want exact timer values: a call missed at 0 would leave cell 3 from the
            // last swing, and the blade would come out at once.
            if (f.swingTimer == 0) f.swingCell = 1;
            if (f.swingTimer == 3) f.swingCell = 2;
            if (f.swingTimer == 6) f.swingCell = 3;
            break;
        case Stance::Rapid: {
            const int r = f.rapidTimer % 4;
            if (r == 0) f.rapidCell = 0;
            if (r == 2) f.rapidCell = 1;
            break;
        }
        default:
            break;
    }
}

void SwordsmanDraw(const SwordsmanFields& f, const SwordsmanSide& side) {
    // Repeating this with unchanged timers picks the same cell, so an earlier Animate call in the
    // frame does no harm.
    SwordsmanAnimate(f, side);
    if (MatchPhase == Phase::Finished) {
        // The finished hold: two players freeze in their idle pose; one player lies stunned.
        if (PlayMode == Mode::TwoPlayers)
            DrawCell(side.body, f.idleCell, f.x, f.y, true);
        else
            DrawImg(side.stunned, f.x, f.y, true);
        return;
    }
    switch (*side.state) {
        case Stance::Inactive:
        case Stance::Ready: DrawCell(side.body, f.idleCell, f.x, f.y, true); break;
        case Stance::Swing: DrawCell(side.body, f.swingCell, f.x, f.y, true); break;
        case Stance::Stunned: DrawImg(side.stunned, f.x, f.y, true); break;
        case Stance::Rapid: DrawCell(side.rapid, f.rapidCell, f.x, f.y, true); break;
        default: break;
    }
}
