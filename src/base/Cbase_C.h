// The base of every scene, swordsman, display, pool and falling object.
// No virtual destructor: every owner deletes what it owns by its concrete class.
#pragma once

class Cbase_C {
public:
    virtual int Update() = 0;  // one frame; 0 = carry on
    virtual int Draw() = 0;
    virtual int Init() = 0;    // back to the start state
    virtual int Term() = 0;

protected:
    ~Cbase_C() = default;
};
