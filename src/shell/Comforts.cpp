#include "shell/Comforts.h"

namespace {

bool g_comforts = false;

}  // namespace

void EnableComforts() { g_comforts = true; }
bool ComfortsEnabled() { return g_comforts; }
