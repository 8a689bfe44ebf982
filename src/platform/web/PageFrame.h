// The frame the painter holds, put on the page's canvas as it is.
#pragma once

namespace plat::web {

void ShowFrame();
// The frame the pass just drew, shown now rather than at the next pass's start: a frame
// sooner on the screen. That pass's Present then has nothing new to show.
void ShowDrawnFrame();

}  // namespace plat::web
