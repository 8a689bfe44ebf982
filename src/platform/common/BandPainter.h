// The software frame's draws, kept in order until the frame is needed and then painted band
// by band of rows, by a long-lived worker thread and by the caller at once: each takes the
// next band nobody has taken, so a band crowded with pictures or a worker kept off its core
// costs no more than one band's wait. Each band takes every draw in the same order and
// touches only its own rows, so the frame comes out the same as when painted draw by draw
// on one thread. Where threads are unavailable (the browser build) or ZORBLE_PAINT_THREADS=1
// asks for it, the caller paints every band.
#pragma once
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/common/Raster.h"
#include "platform/common/Sprite.h"
#include "platform/common/TurnedCache.h"

namespace plat::detail {

class BandPainter {
public:
    // Room for the busiest pass's draws (some 700) many times over; more only grows the list.
    static constexpr std::size_t kRoom = 4096;
    // Past this many the draws are painted at once, however long nothing asks for the frame.
    static constexpr std::size_t kMostKept = std::size_t{1} << 16;

    BandPainter();
    BandPainter(const BandPainter&) = delete;
    BandPainter& operator=(const BandPainter&) = delete;
    ~BandPainter();

    // The draws into raster, of pictures that stay put by index until Paint.
    void Clear(Raster& raster, std::uint32_t rgb);
    void Draw(Raster& raster, const std::vector<Sprite>& pictures, int picture, Rect src, int x, int y, Ink ink);
    void DrawTurned(Raster& raster, const std::vector<Sprite>& pictures, int picture, Rect src, double cx,
                    double cy, double scale, double angle, bool flip, Ink ink);
    void Fill(Raster& raster, Rect r, std::uint32_t rgb, Ink ink);
    // Paints every draw kept so far.
    void Paint();
    // After pictures were added or changed: turned samples kept of them go.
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
        int picture;
        Rect src;
        int x, y;
        std::uint32_t rgb;
        Ink ink;
        double cx, cy, scale, angle;
        const TurnedCache::Entry* sampled;
    };

    void Keep(Raster& raster, const std::vector<Sprite>* pictures, const Command& command);
    void PaintBand(int band, int lane);
    // Takes the next band not yet painted and paints it, lock held around the taking; false
    // when none is left.
    bool PaintNext(std::unique_lock<std::mutex>& lock, int lane);
    void Start();
    static void* WorkerMain(void* self);
    void Work();

    std::vector<Command> commands_;
    TurnedCache turned_;
    Raster* raster_ = nullptr;
    const std::vector<Sprite>* pictures_ = nullptr;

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
