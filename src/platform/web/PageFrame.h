// The frame the painter holds, put on the page's canvas as it is.
#pragma once

namespace plat::web {

void ShowFrame();

}  // namespace plat::web
