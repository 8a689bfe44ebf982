#pragma once
#include "loop/Egg.h"
