// Small words under the title menu: which keys confirm, and what Normal and Hard mean. A
// comfort of the shell: drawn only where the settings screen is enabled.
#pragma once

class MenuHints {
public:
    // Over the title just drawn, at its brightness; level and cursor are the title menu's.
    static void Draw(int level, int cursor, int font);
};
