// The software frame's draws, kept in order until the frame is needed and then painted band
// by band of rows, by a long-lived worker thread and by the caller at once: each takes the
// next band nobody has taken, so a band crowded with pictures or a worker kept off its core
// costs no more than one band's wait. Each band takes every draw in the same order and
// touches only its own rows, so the frame comes out the same as when painted draw by draw
// on one thread. With one painting thread (and where threads are unavailable, as in the
// browser build) the caller paints every band. Draws come from one thread only.
#pragma once
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/core/Raster.h"
#include "platform/core/Sprite.h"
#include "platform/core/TurnedCache.h"

namespace plat::detail {

class BandPainter {
public:
    // Room for the busiest pass's draws (some 700) many times over; more only grows the list.
    static constexpr std::size_t kRoom = 4096;
    // Past this many the draws are painted at once, however long nothing asks for the frame.
    static constexpr std::size_t kMostKept = std::size_t{1} << 16;

    // threads: 1, the caller paints every band; more, a worker thread helps it.
    BandPainter(Raster& raster, int threads);
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;
    ~BandPainter();

    // The draws into the raster, of sprites that stay put until Paint. A clear starts a new
    // frame: the draws before it are dropped.
    void Clear(std::uint32_t rgb);
    void Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink);
    void DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle, bool flip,
                    Ink ink);
    void Fill(Rect r, std::uint32_t rgb, Ink ink);
    // Paints every draw kept so far.
    void Paint();
    // After a picture's pixels changed: turned samples kept of it go.
    void Forget();
    // Whether a worker thread paints a band (known after the first Paint).
    bool Threaded() const { return started_; }

private:
    static constexpr int kBands = 8;
    static constexpr int kCallerLane = 0, kWorkerLane = 1;  // whose scratch row a band uses

    enum class Kind : std::uint8_t { Clear, Draw, Turned, Sampled, Fill };
    struct Command {
        Kind kind;
        bool flip;
        const Sprite* sprite;
        Rect src;
        int x, y;
        std::uint32_t rgb;
        Ink ink;
        double cx, cy, scale, angle;
        const TurnedCache::Entry* sampled;
    };

    // Paints what is kept when the list is full: whatever is kept next may then point into
    // the turned samples, which stay until the frame ends.
    void MakeRoom();
    void PaintBand(int band, int lane);
    // Takes the next band not yet painted and paints it, lock held around the taking; false
    // when none is left.
    bool PaintNext(std::unique_lock<std::mutex>& lock, int lane);
    void Start();
    static void* WorkerMain(void* self);
    void Work();

    Raster& raster_;
    const int threads_;
    std::vector<Command> commands_;
    TurnedCache turned_;

    bool tried_ = false;
    bool started_ = false;
    pthread_t worker_{};
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    unsigned generation_ = 0;  // bumped per Paint: the worker wakes to help
    int next_ = kBands;        // the next band to take
    int finished_ = kBands;
    bool stopping_ = false;
};

}  // namespace plat::detail
