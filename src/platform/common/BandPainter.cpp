/*
 * Records each drawing call as a Command and replays the list when Paint runs, so nothing reaches
 * the raster before then. Paint opens a round under mutex_ by resetting next_ and finished_ and
 * bumping generation_; the caller and the worker then take bands through PaintNext. The list is
 * read without the lock, which works because Paint returns only once the last band is finished.
 * Pictures are kept by index and turned samples by pointer, so both must stay put until the round
 * ends.
 */
#include "platform/common/BandPainter.h"

#include <cstdlib>
#include <cstring>

namespace plat::detail {

BandPainter::BandPainter() { commands_.reserve(kRoom); }

BandPainter::~BandPainter() {
    if (!started_) return;
    {
        // Set under the mutex, so the worker cannot miss it between testing its condition and
        // falling asleep. Draws still kept are dropped unpainted.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    pthread_join(worker_, nullptr);
}

void BandPainter::Keep(Raster& raster, const std::vector<Sprite>* pictures, const Command& command) {
    // The list serves one raster at a time: a draw into another first paints what is kept for the
    // old one.
    if ((raster_ && raster_ != &raster) || commands_.size() >= kMostKept) Paint();
    raster_ = &raster;
    // Clear and Fill pass null, which must not lose the pictures that earlier draws in the list
    // index into.
    if (pictures) pictures_ = pictures;
    commands_.push_back(command);
}

// Nothing drawn before a clear shows: those draws are dropped.
void BandPainter::Clear(Raster& raster, std::uint32_t rgb) {
    if (raster_ == &raster) commands_.clear();
    Command command{};
    command.kind = Kind::Clear;
    command.rgb = rgb;
    Keep(raster, nullptr, command);
}

void BandPainter::Draw(Raster& raster, const std::vector<Sprite>& pictures, int picture, Rect src, int x, int y,
                       Ink ink) {
    Command command{};
    command.kind = Kind::Draw;
    command.picture = picture;
    command.src = src;
    command.x = x;
    command.y = y;
    command.ink = ink;
    Keep(raster, &pictures, command);
}

void BandPainter::DrawTurned(Raster& raster, const std::vector<Sprite>& pictures, int picture, Rect src,
                             double cx, double cy, double scale, double angle, bool flip, Ink ink) {
    if (!ink.opaque) {  // an opaque draw's see-through samples would still darken
        const Sprite& sprite = pictures[static_cast<std::size_t>(picture)];
        // A hit leaves a pointer into turned_ in the list, so the cache may be emptied only after
        // painting. A miss samples the picture during the paint instead.
        if (const TurnedCache::Entry* sampled = turned_.Find(&pictures, sprite, picture, src, cx, cy, scale, angle, flip)) {
            Command command{};
            command.kind = Kind::Sampled;
            command.sampled = sampled;
            command.x = static_cast<int>(cx);
            command.y = static_cast<int>(cy);
            command.ink = ink;
            Keep(raster, &pictures, command);
            return;
        }
    }
    Command command{};
    command.kind = Kind::Turned;
    command.picture = picture;
    command.src = src;
    command.cx = cx;
    command.cy = cy;
    command.scale = scale;
    command.angle = angle;
    command.flip = flip;
    command.ink = ink;
    Keep(raster, &pictures, command);
}

void BandPainter::Fill(Raster& raster, Rect r, std::uint32_t rgb, Ink ink) {
    Command command{};
    command.kind = Kind::Fill;
    command.src = r;
    command.rgb = rgb;
    command.ink = ink;
    Keep(raster, nullptr, command);
}

void BandPainter::PaintBand(int band, int lane) {
    // A band ends at the very expression the next one starts from, so rounding leaves no gap or
    // overlap: were kHeight 100, band 0 would be rows 0 to 11 and band 1 rows 12 to 24.
    Rows rows{band * Raster::kHeight / kBands, (band + 1) * Raster::kHeight / kBands, lane};
    Raster& raster = *raster_;
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clear: raster.Clear(c.rgb, rows); break;
            case Kind::Draw: raster.Draw((*pictures_)[c.picture], c.src, c.x, c.y, c.ink, rows); break;
            case Kind::Turned:
                raster.DrawTurned((*pictures_)[c.picture], c.src, c.cx, c.cy, c.scale, c.angle, c.flip, c.ink, rows);
                break;
            case Kind::Sampled:
                raster.DrawSamples(c.sampled->box, c.sampled->words, c.sampled->rows, c.x, c.y, c.ink, rows);
                break;
            case Kind::Fill: raster.Fill(c.src, c.rgb, c.ink, rows); break;
        }
    }
}

// Enters and returns with the lock held, and lets go only while painting. Whoever finishes the
// last band wakes the caller, who may be waiting on the other thread's band.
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
    // Emptied before the cache below is, since Sampled commands point into it.
    commands_.clear();
    // Room for the next frame's new ways of turning: all is made again as it is drawn.
    if (turned_.Crowded()) turned_.Forget();
}

void BandPainter::Forget() {
    Paint();  // the kept draws may use the samples
    turned_.Forget();
}

void BandPainter::Start() {
    // Set first, so a refused or failed start is not tried again; started_ then stays false and
    // the caller paints alone.
    tried_ = true;
    const char* threads = std::getenv("ZORBLE_PAINT_THREADS");
    if (threads && std::strcmp(threads, "1") == 0) return;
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
    // A worker that gets here after the first round has opened takes it as seen and sleeps through
    // it; the caller paints that round's bands itself.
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
