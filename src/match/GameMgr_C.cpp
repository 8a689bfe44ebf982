#include "match/GameMgr_C.h"

#include "match/Interface_C.h"
#include "match/Player2_C.h"
#include "match/Player_C.h"
#include "objects/ObjectMgr_C.h"

GameMgr_C::GameMgr_C()
    : player1(new Player_C()), player2(new Player2_C()), hud(new Interface_C()),
      objects(new ObjectMgr_C()) {}

GameMgr_C::~GameMgr_C() {
    delete player1;
    delete player2;
    delete hud;
    delete objects;
}

int GameMgr_C::Update() { return 0; }
int GameMgr_C::Draw() { return 0; }
int GameMgr_C::Init() { return 0; }

int GameMgr_C::Term() {
    player1->Term();
    player2->Term();
    hud->Term();
    objects->Term();
    return 0;
}
