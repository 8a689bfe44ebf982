#include "platform/core/BandPainter.h"

namespace plat::detail {

BandPainter::BandPainter(Raster& raster, int threads) : raster_(raster), threads_(threads) { commands_.reserve(kRoom); }

BandPainter::~BandPainter() {
    if (!started_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    pthread_join(worker_, nullptr);
}

void BandPainter::MakeRoom() {
    if (commands_.size() < kMostKept) return;
    Paint();
}

// Nothing drawn before a clear shows: those draws are dropped. With none kept, a frame's
// end is where a full store of turned samples makes room for the next frame's new ways of
// turning: all is sampled again as it is drawn.
void BandPainter::Clear(std::uint32_t rgb) {
    commands_.clear();
    if (turned_.Crowded()) turned_.Forget();
    Command command{};
    command.kind = Kind::Clear;
    command.rgb = rgb;
    commands_.push_back(command);
}

void BandPainter::Draw(const Sprite& sprite, Rect src, int x, int y, Ink ink) {
    MakeRoom();
    Command command{};
    command.kind = Kind::Draw;
    command.sprite = &sprite;
    command.src = src;
    command.x = x;
    command.y = y;
    command.ink = ink;
    commands_.push_back(command);
}

void BandPainter::DrawTurned(const Sprite& sprite, Rect src, double cx, double cy, double scale, double angle,
                             bool flip, Ink ink) {
    MakeRoom();  // before the samples are found: painting never leaves a kept draw without them
    Command command{};
    command.ink = ink;
    if (!ink.opaque) {  // an opaque draw's see-through samples would still darken
        if (const TurnedCache::Entry* sampled = turned_.Find(sprite, src, cx, cy, scale, angle, flip)) {
            command.kind = Kind::Sampled;
            command.sampled = sampled;
            command.x = static_cast<int>(cx);
            command.y = static_cast<int>(cy);
            commands_.push_back(command);
            return;
        }
    }
    command.kind = Kind::Turned;
    command.sprite = &sprite;
    command.src = src;
    command.cx = cx;
    command.cy = cy;
    command.scale = scale;
    command.angle = angle;
    command.flip = flip;
    commands_.push_back(command);
}

void BandPainter::Fill(Rect r, std::uint32_t rgb, Ink ink) {
    MakeRoom();
    Command command{};
    command.kind = Kind::Fill;
    command.src = r;
    command.rgb = rgb;
    command.ink = ink;
    commands_.push_back(command);
}

void BandPainter::PaintBand(int band, int lane) {
    Rows rows{band * Raster::kHeight / kBands, (band + 1) * Raster::kHeight / kBands, lane};
    Raster& raster = raster_;
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clear: raster.Clear(c.rgb, rows); break;
            case Kind::Draw: raster.Draw(*c.sprite, c.src, c.x, c.y, c.ink, rows); break;
            case Kind::Turned:
                raster.DrawTurned(*c.sprite, c.src, c.cx, c.cy, c.scale, c.angle, c.flip, c.ink, rows);
                break;
            case Kind::Sampled:
                raster.DrawSamples(c.sampled->box, c.sampled->words, c.sampled->rows, c.x, c.y, c.ink, rows);
                break;
            case Kind::Fill: raster.Fill(c.src, c.rgb, c.ink, rows); break;
        }
    }
}

bool BandPainter::PaintNext(std::unique_lock<std::mutex>& lock, int lane) {
    if (next_ >= kBands) return false;
    int band = next_++;
    lock.unlock();
    PaintBand(band, lane);
    lock.lock();
    if (++finished_ == kBands) done_.notify_one();
    return true;
}

void BandPainter::Paint() {
    if (commands_.empty()) return;
    if (!tried_) Start();
    std::unique_lock<std::mutex> lock(mutex_);
    next_ = 0;
    finished_ = 0;
    ++generation_;
    if (started_) wake_.notify_one();
    // Whichever thread comes first takes a band: a worker kept waiting by a busy machine
    // leaves them all to the caller.
    while (PaintNext(lock, kCallerLane)) {
    }
    done_.wait(lock, [this] { return finished_ == kBands; });
    lock.unlock();
    commands_.clear();
}

void BandPainter::Forget() {
    Paint();  // the kept draws may use the samples
    turned_.Forget();
}

void BandPainter::Start() {
    tried_ = true;
    if (threads_ < 2) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    started_ = false;  // no threads in the browser build
#else
    started_ = pthread_create(&worker_, nullptr, WorkerMain, this) == 0;
#endif
}

void* BandPainter::WorkerMain(void* self) {
    static_cast<BandPainter*>(self)->Work();
    return nullptr;
}

void BandPainter::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    unsigned seen = generation_;
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        while (PaintNext(lock, kWorkerLane)) {
        }
    }
}

}  // namespace plat::detail
