// The busiest match there can be, shared by the frame and rollback benches: the game started
// off-screen once per process, through the menu into a two-player match with both swordsmen
// hammering, and every free pool slot refilled before each pass.
#pragma once
#include <vector>

class ObjectMgr_C;

namespace busy {

double WallSeconds();
// The keys of a pass: the title's menu into a two-player match, then both swordsmen
// hammering, which keeps them in rapid cutting.
void Keys(int pass);
// One pass of the game's own loop (present, keys, Update, Draw), its number counted; returns
// the wall time of painting the last frame plus Update + Draw.
double Pass();
ObjectMgr_C& Pool();
// Fills every free slot as the spawner would, at a height of its own, and holds the clock.
void FillPool();
void Count(int& objects, int& fragments);
// The game started and some seconds into the crowded match; false when it could not be.
bool StartBusyMatch();
double Percentile(std::vector<double>& v, double q);

}  // namespace busy
