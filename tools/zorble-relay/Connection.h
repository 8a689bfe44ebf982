#pragma once

// One client's connection as the relay holds it, so that it can be ended when the relay stops.
class Connection {
public:
    virtual ~Connection() = default;
    // Says goodbye where the protocol has a word for it, then closes.
    virtual void stop() = 0;
    // Closes at once.
    virtual void kill() = 0;
};
