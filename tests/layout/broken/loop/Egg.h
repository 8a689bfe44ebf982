#pragma once
#include "loop/Hen.h"
