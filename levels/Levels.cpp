#include "levels/Levels.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/FrameHeader.h"
#include "engine/Crc16.h"

#include <ebur128.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace levels {
namespace {

// What a chunk's decoder met in one slice: a chunk is always decoded the
// same way, so its sums are the same whichever thread made them.
using ChunkSums = SliceSums;

// What a slice has met over all chunks. Squares are added as integers of
// 2^-40, so that the chunks' sums, added in any order, come out the same.
constexpr double kSquareScale = 1099511627776.0;  // 2^40

struct Sums {
    float peak = 0;
    __int128 squares = 0;
    std::int64_t samples = 0;
    double loudness = kSilenceDb;

    void Add(const ChunkSums& chunk) {
        peak = std::max(peak, chunk.peak);
        squares += static_cast<__int128>(chunk.squares * kSquareScale);
        samples += chunk.samples;
        loudness = std::max(loudness, chunk.loudnessLufs);
    }
};

// The momentary loudness meter of one chunk.
struct LoudnessMeter {
    ebur128_state* state = nullptr;
    int channels = 0;
    int rate = 0;
    std::vector<float> interleaved;
    ~LoudnessMeter() {
        if (state) ebur128_destroy(&state);
    }
    bool Ready(int frameChannels, int frameRate) {
        if (state && channels == frameChannels && rate == frameRate) return true;
        if (state) ebur128_destroy(&state);
        channels = frameChannels;
        rate = frameRate;
        state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate), EBUR128_MODE_M);
        return state != nullptr;
    }
};

// The peak and the sum of squares of `count` floats, four lanes at a time.
// Squares are summed in floats (a unit's worth at a time, so that the sum
// keeps its precision) and each call's sum is added to the slice's double.
void AddFloats(const float* x, int count, float* peak, double* squares) {
    int k = 0;
    float lanePeak[4] = {0, 0, 0, 0};
    float laneSquares[4] = {0, 0, 0, 0};
#if defined(__SSE2__)
    const __m128 sign = _mm_set1_ps(-0.0f);
    __m128 p = _mm_setzero_ps();
    __m128 q0 = _mm_setzero_ps();
    __m128 q1 = _mm_setzero_ps();
    for (; k + 8 <= count; k += 8) {
        const __m128 a = _mm_loadu_ps(x + k);
        const __m128 b = _mm_loadu_ps(x + k + 4);
        p = _mm_max_ps(p, _mm_max_ps(_mm_andnot_ps(sign, a), _mm_andnot_ps(sign, b)));
        q0 = _mm_add_ps(q0, _mm_mul_ps(a, a));
        q1 = _mm_add_ps(q1, _mm_mul_ps(b, b));
    }
    _mm_storeu_ps(lanePeak, p);
    _mm_storeu_ps(laneSquares, _mm_add_ps(q0, q1));
#endif
    for (; k < count; ++k) {
        lanePeak[0] = std::max(lanePeak[0], std::fabs(x[k]));
        laneSquares[0] += x[k] * x[k];
    }
    *peak = std::max({*peak, lanePeak[0], lanePeak[1], lanePeak[2], lanePeak[3]});
    *squares += static_cast<double>((laneSquares[0] + laneSquares[1]) + (laneSquares[2] + laneSquares[3]));
}

struct Decoder {
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Decoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

const AVCodec* FindDecoder(engine::Syntax syntax) {
    return avcodec_find_decoder(syntax == engine::Syntax::Ac3 ? AV_CODEC_ID_AC3 : AV_CODEC_ID_EAC3);
}

std::unique_ptr<Decoder> OpenDecoder(const AVCodec* codec) {
    auto decoder = std::make_unique<Decoder>();
    decoder->context = avcodec_alloc_context3(codec);
    decoder->packet = av_packet_alloc();
    decoder->frame = av_frame_alloc();
    if (!decoder->context || !decoder->packet || !decoder->frame) return nullptr;
    // A frame the decoder finds wrong is refused, and counted, rather than
    // guessed at; the CRCs are checked before, faster than it would.
    decoder->context->err_recognition = AV_EF_EXPLODE;
    // The noise that fills the coefficients an encoder gave no bits is
    // seeded from each frame, not carried from frame to frame: a unit then
    // decodes the same whichever decoder, started where, decodes it.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "cons_noisegen", "1", 0);
    const int opened = avcodec_open2(decoder->context, codec, &settings);
    av_dict_free(&settings);
    if (opened < 0) return nullptr;
    return decoder;
}

// The sample at `i` of channel `channel` as a float, whatever the format.
float SampleAt(const AVFrame* frame, int channel, int i) {
    switch (frame->format) {
    case AV_SAMPLE_FMT_FLTP: return reinterpret_cast<const float*>(frame->extended_data[channel])[i];
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(frame->extended_data[0])[i * frame->ch_layout.nb_channels + channel];
    case AV_SAMPLE_FMT_S16P:
        return reinterpret_cast<const std::int16_t*>(frame->extended_data[channel])[i] / 32768.0f;
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const std::int16_t*>(frame->extended_data[0])[i * frame->ch_layout.nb_channels +
                                                                               channel] /
               32768.0f;
    case AV_SAMPLE_FMT_S32P:
        return static_cast<float>(reinterpret_cast<const std::int32_t*>(frame->extended_data[channel])[i] /
                                  2147483648.0);
    default: return 0;
    }
}

// Units decoded between two looks at the cancel flag: well under a
// millisecond of decoding.
constexpr std::int64_t kUnitsBetweenCancelChecks = 16;

// A chunk of units, decoded into the sums of the slices it covers.
class ChunkWork {
public:
    ChunkWork(const engine::Source& source, const AVCodec* codec, int fd, std::int64_t sliceTicks, bool loudness,
              const std::atomic<bool>* cancel)
        : source_(source), codec_(codec), fd_(fd), sliceTicks_(sliceTicks), loudness_(loudness), cancel_(cancel) {}

    // Units [first, last). Returns Error::None, with the slices' sums from
    // `firstSlice` on in `sums`.
    Error Run(std::int64_t first, std::int64_t last, std::int64_t* firstSlice, std::vector<ChunkSums>* sums,
              std::int64_t* undecoded, int* systemError) {
        const engine::ChainIndex& index = source_.index();
        // One unit before for the decoder's overlap; 400 ms more for the
        // loudness meter's window.
        std::int64_t warmUp = 1;
        if (loudness_ && source_.unitTicks() > 0)
            warmUp += (engine::kTicksPerSecond * 2 / 5 + source_.unitTicks() - 1) / source_.unitTicks();
        const std::int64_t from = std::max<std::int64_t>(first - warmUp, 0);
        const std::int64_t begin = index.UnitStart(from);
        const std::int64_t end = last >= source_.unitCount() ? source_.size() : index.UnitStart(last);
        bytes_.resize(static_cast<std::size_t>(end - begin));
        for (std::size_t done = 0; done < bytes_.size();) {
            const ssize_t n = ::pread(fd_, bytes_.data() + done, bytes_.size() - done,
                                      begin + static_cast<std::int64_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                *systemError = n < 0 ? errno : 0;
                return Error::CannotRead;
            }
            done += static_cast<std::size_t>(n);
        }
        // A decoder of its own for each chunk: its state is that of the
        // unit before the chunk, whichever thread decodes it.
        decoder_ = OpenDecoder(codec_);
        if (!decoder_) return Error::NoDecoder;
        meter_.reset();
        if (loudness_) meter_ = std::make_unique<LoudnessMeter>();
        *firstSlice = index.UnitTime(first) / sliceTicks_;
        sums->assign(static_cast<std::size_t>((index.UnitTime(last) - 1) / sliceTicks_ - *firstSlice + 1), ChunkSums{});
        for (std::int64_t unit = from; unit < last; ++unit) {
            // A chunk of a long source takes a while: the cancel is looked
            // at every few units, so that closing never waits for it.
            if (unit % kUnitsBetweenCancelChecks == 0 && cancel_ != nullptr &&
                cancel_->load(std::memory_order_relaxed)) {
                decoder_.reset();
                return Error::Cancelled;
            }
            const std::int64_t unitBegin = index.UnitStart(unit) - begin;
            const std::int64_t unitEnd = (unit + 1 >= source_.unitCount() ? source_.size() : index.UnitStart(unit + 1)) - begin;
            const bool counted = unit >= first;
            if (!Decode(unitBegin, unitEnd, counted ? index.UnitTime(unit) : -1, *firstSlice, sums) && counted)
                ++*undecoded;
        }
        decoder_.reset();
        return Error::None;
    }

private:
    // The frames of the unit at [begin, limit): its first frame and those
    // right after it up to the next unit start, junk after them left out.
    // Nothing when a frame runs past the limit (the truncated end) or its
    // CRCs fail: the decoder is given whole, sound frames only. The CRCs
    // are checked here, as fast as the check computes them.
    std::size_t UnitBytes(std::int64_t begin, std::int64_t limit) const {
        std::int64_t at = begin;
        while (at < limit) {
            const auto header = engine::ParseHeader(bytes_.data() + at, static_cast<std::size_t>(limit - at));
            if (!header || (at != begin && header->StartsUnit())) break;
            if (at + header->frameBytes > limit || !engine::FrameCrcHolds(*header, bytes_.data() + at)) return 0;
            at += header->frameBytes;
        }
        return static_cast<std::size_t>(at - begin);
    }

    // Decodes one unit; with `tick` not -1, adds its samples to the sums.
    bool Decode(std::int64_t begin, std::int64_t limit, std::int64_t tick, std::int64_t firstSlice,
                std::vector<ChunkSums>* sums) {
        AVPacket* packet = decoder_->packet;
        packet->data = bytes_.data() + begin;
        packet->size = static_cast<int>(UnitBytes(begin, limit));
        if (packet->size == 0) return false;
        if (avcodec_send_packet(decoder_->context, packet) < 0) return false;
        bool decoded = false;
        while (avcodec_receive_frame(decoder_->context, decoder_->frame) == 0) {
            decoded = true;
            if (tick >= 0) Add(decoder_->frame, tick, firstSlice, sums);
            if (meter_) Meter(decoder_->frame);
            av_frame_unref(decoder_->frame);
        }
        if (decoded && meter_ && tick >= 0 && meter_->state) {
            // The loudness at the end of the unit, in the slice it starts in.
            double lufs = 0;
            if (ebur128_loudness_momentary(meter_->state, &lufs) == EBUR128_SUCCESS && std::isfinite(lufs)) {
                const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(
                    tick / sliceTicks_ - firstSlice, 0, static_cast<std::int64_t>(sums->size()) - 1));
                (*sums)[at].loudnessLufs = std::max((*sums)[at].loudnessLufs, std::max(lufs, kSilenceDb));
            }
        }
        return decoded;
    }

    void Meter(const AVFrame* frame) {
        const int channels = frame->ch_layout.nb_channels;
        if (channels <= 0 || !meter_->Ready(channels, frame->sample_rate)) return;
        std::vector<float>& buffer = meter_->interleaved;
        buffer.resize(static_cast<std::size_t>(frame->nb_samples) * static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frame->nb_samples; ++i)
                buffer[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    SampleAt(frame, c, i);
        ebur128_add_frames_float(meter_->state, buffer.data(), static_cast<std::size_t>(frame->nb_samples));
    }

    void Add(const AVFrame* frame, std::int64_t tick, std::int64_t firstSlice, std::vector<ChunkSums>* sums) const {
        const int channels = frame->ch_layout.nb_channels;
        const std::int64_t ticksPerSample = frame->sample_rate > 0 ? engine::kTicksPerSecond / frame->sample_rate : 0;
        for (int i = 0; i < frame->nb_samples;) {
            // The samples of one slice at a time.
            const std::int64_t slice = (tick + i * ticksPerSample) / sliceTicks_;
            const std::int64_t sliceEnd = (slice + 1) * sliceTicks_;
            int stop = frame->nb_samples;
            if (ticksPerSample > 0)
                stop = static_cast<int>(std::min<std::int64_t>(
                    frame->nb_samples, (sliceEnd - tick + ticksPerSample - 1) / ticksPerSample));
            const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(
                slice - firstSlice, 0, static_cast<std::int64_t>(sums->size()) - 1));
            ChunkSums& sum = (*sums)[at];
            for (int c = 0; c < channels; ++c) {
                if (frame->format == AV_SAMPLE_FMT_FLTP) {
                    AddFloats(reinterpret_cast<const float*>(frame->extended_data[c]) + i, stop - i, &sum.peak,
                              &sum.squares);
                    continue;
                }
                for (int k = i; k < stop; ++k) {
                    const float x = SampleAt(frame, c, k);
                    sum.peak = std::max(sum.peak, std::fabs(x));
                    sum.squares += static_cast<double>(x) * x;
                }
            }
            sum.samples += static_cast<std::int64_t>(stop - i) * channels;
            i = std::max(stop, i + 1);
        }
    }

    const engine::Source& source_;
    const AVCodec* codec_;
    const int fd_;
    const std::int64_t sliceTicks_;
    const bool loudness_;
    const std::atomic<bool>* cancel_;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<Decoder> decoder_;
    std::unique_ptr<LoudnessMeter> meter_;
};

double Decibels(double ratio) {
    if (!(ratio > 0)) return kSilenceDb;
    return std::max(kSilenceDb, 20.0 * std::log10(ratio));
}

}  // namespace

Slice SliceOf(std::int64_t startTick, const SliceSums& sums) {
    Slice slice;
    slice.startTick = startTick;
    slice.peakDb = Decibels(sums.peak);
    if (sums.samples > 0)
        slice.rmsDb = Decibels(std::sqrt(sums.squares / static_cast<double>(sums.samples)));
    slice.loudnessLufs = sums.loudnessLufs;
    return slice;
}

Result Measure(const engine::Source& source, const Options& options) {
    Result result;
    static std::once_flag quiet;
    // Damaged frames are counted here; the decoder's own words would only
    // fill the terminal.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    const AVCodec* codec = FindDecoder(source.stream().syntax);
    if (!codec) {
        result.error = Error::NoDecoder;
        return result;
    }
    const std::int64_t sliceTicks = std::max<std::int64_t>(options.sliceTicks, 1);
    const std::int64_t units = source.unitCount();
    const std::int64_t firstUnit = std::clamp<std::int64_t>(options.firstUnit, 0, units);
    const std::int64_t lastUnit =
        options.lastUnit < 0 ? units : std::clamp<std::int64_t>(options.lastUnit, firstUnit, units);
    const std::int64_t slices = (source.durationTicks() + sliceTicks - 1) / sliceTicks;
    std::vector<Sums> totals(static_cast<std::size_t>(slices));

    const std::int64_t chunkUnits = std::max<std::int64_t>(options.chunkUnits, 1);
    const std::int64_t chunks = (lastUnit - firstUnit + chunkUnits - 1) / chunkUnits;
    // The chunks taken, and the next one when front to back.
    std::vector<bool> taken(static_cast<std::size_t>(chunks), false);
    std::int64_t takenCount = 0;
    int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = static_cast<int>(std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(chunks, 1)));

    std::mutex mutex;  // guards totals, the chunks taken and the outcome below
    // The next chunk to measure, or -1: the first not taken from the focus on.
    const auto takeChunk = [&]() -> std::int64_t {
        if (takenCount >= chunks) return -1;
        std::int64_t start = 0;
        if (options.focusUnit)
            start = std::clamp<std::int64_t>((options.focusUnit->load(std::memory_order_relaxed) - firstUnit) / chunkUnits,
                                             0, chunks - 1);
        for (std::int64_t k = 0; k < chunks; ++k) {
            const std::int64_t chunk = (start + k) % chunks;
            if (!taken[static_cast<std::size_t>(chunk)]) {
                taken[static_cast<std::size_t>(chunk)] = true;
                ++takenCount;
                return chunk;
            }
        }
        return -1;
    };
    Error error = Error::None;
    int systemError = 0;
    std::int64_t undecoded = 0;
    const auto work = [&] {
        const int fd = ::open(source.path().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        Error failed = Error::None;
        int failedErrno = 0;
        if (fd < 0) {
            failed = Error::CannotOpen;
            failedErrno = errno;
        } else if (!(engine::IdentityOf(fd) == source.identity())) {
            failed = Error::Changed;
        }
        ChunkWork chunkWork(source, codec, fd, sliceTicks, options.loudness, options.cancel);
        std::vector<ChunkSums> sums;
        std::int64_t mine = 0;
        while (failed == Error::None) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
                failed = Error::Cancelled;
                break;
            }
            std::int64_t chunk = -1;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (error != Error::None) break;
                chunk = takeChunk();
            }
            if (chunk < 0) break;
            const std::int64_t first = firstUnit + chunk * chunkUnits;
            const std::int64_t last = std::min(lastUnit, first + chunkUnits);
            std::int64_t firstSlice = 0;
            failed = chunkWork.Run(first, last, &firstSlice, &sums, &mine, &failedErrno);
            if (failed != Error::None) break;
            const std::lock_guard<std::mutex> lock(mutex);
            for (std::size_t i = 0; i < sums.size(); ++i) {
                const auto slice = static_cast<std::size_t>(firstSlice) + i;
                if (slice < totals.size()) totals[slice].Add(sums[i]);
            }
            if (options.onChunk) options.onChunk(ChunkReport{first, last, firstSlice, sums});
        }
        if (fd >= 0) ::close(fd);
        const std::lock_guard<std::mutex> lock(mutex);
        undecoded += mine;
        if (failed != Error::None && error == Error::None) {
            error = failed;
            systemError = failedErrno;
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();

    result.units = units;
    result.undecoded = undecoded;
    if (error != Error::None) {
        result.error = error;
        result.systemError = systemError;
        return result;
    }
    // A damaged frame here and there is counted; a source the decoder
    // cannot read at all is an error.
    if (lastUnit > firstUnit && 2 * undecoded > lastUnit - firstUnit) {
        result.error = Error::CannotDecode;
        return result;
    }
    for (std::int64_t k = 0; k < slices; ++k) {
        const Sums& sum = totals[static_cast<std::size_t>(k)];
        Slice slice;
        slice.startTick = k * sliceTicks;
        slice.peakDb = Decibels(sum.peak);
        if (sum.samples > 0)
            slice.rmsDb = Decibels(std::sqrt(static_cast<double>(sum.squares) / kSquareScale /
                                             static_cast<double>(sum.samples)));
        slice.loudnessLufs = sum.loudness;
        result.slices.push_back(slice);
    }
    return result;
}

}  // namespace levels
