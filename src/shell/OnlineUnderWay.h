// Whether an online match is under way, for those that need know no more of it.
#pragma once

class OnlineMatch;
// The match under way, if any (its host owns it); the loop runs it instead of the scenes.
extern OnlineMatch* g_onlineMatch;
