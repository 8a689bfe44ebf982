#pragma once
#include "loop/Egg.h"
#include "platform/core/Sleeps.h"
