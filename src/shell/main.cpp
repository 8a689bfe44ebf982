#include "shell/GameMain.h"

int main() { return GameMain(); }
