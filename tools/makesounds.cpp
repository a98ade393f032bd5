// Writes the four built-in reminder sounds that the editor offers from the
// Sound folder beside the program. They are synthesised here rather than
// stored in the repository so that the sources stay text only.
//
// Usage: velmora_makesounds <output directory>
//
// Output is byte-for-byte reproducible: no clocks, no std::random
// distributions (their results differ between standard libraries), only a
// fixed-seed generator of our own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
// About -4.4 dBFS: comfortably under the -3 dBFS ceiling after rounding.
constexpr double kPeak = 0.6;

using Signal = std::vector<double>;

Signal makeSilence(double seconds)
{
    return Signal(static_cast<std::size_t>(seconds * kRate), 0.0);
}

// Small xorshift generator so the birdsong is the same on every platform.
class Rng {
public:
    explicit Rng(std::uint32_t seed)
        : state_(seed ? seed : 1u)
    {
    }
    double uniform(double lo, double hi)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return lo + (hi - lo) * (state_ / 4294967296.0);
    }

private:
    std::uint32_t state_;
};

// Raised-cosine ramps at both ends: a jump from or to a non-zero sample is
// heard as a click, most of all when the player loops the file.
void fadeEdges(Signal &s, double fadeIn, double fadeOut)
{
    auto ramp = [&s](double seconds, bool atEnd) {
        const std::size_t n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
        for (std::size_t i = 0; i < n; ++i) {
            const double g = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(n));
            s[atEnd ? s.size() - 1 - i : i] *= g;
        }
    };
    ramp(fadeIn, false);
    ramp(fadeOut, true);
}

void normalise(Signal &s)
{
    double peak = 0.0;
    for (double v : s)
        peak = std::max(peak, std::fabs(v));
    if (peak <= 0.0)
        return;
    for (double &v : s)
        v *= kPeak / peak;
}

// One strike of a small bell. The partial ratios follow the usual
// hum / prime / tierce / quint / nominal series of a tuned bell, with the
// upper partials dying away faster, which is what makes it sound struck.
void addBellStrike(Signal &s, double start, double fundamental, double gain)
{
    struct Partial {
        double ratio;
        double amp;
        double decay; // seconds to fall to 1/e
    };
    static const Partial partials[] = {
        { 0.50, 0.35, 0.90 },
        { 1.00, 1.00, 0.70 },
        { 1.19, 0.45, 0.45 },
        { 1.50, 0.30, 0.35 },
        { 2.00, 0.55, 0.30 },
        { 2.51, 0.20, 0.18 },
        { 3.01, 0.12, 0.12 },
    };
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const double attack = 0.008; // softer than a hammer: no broadband click
    for (std::size_t i = first; i < s.size(); ++i) {
        const double t = static_cast<double>(i - first) / kRate;
        const double env0 = t < attack ? t / attack : 1.0;
        double v = 0.0;
        for (const Partial &p : partials)
            v += p.amp * std::exp(-t / p.decay) * std::sin(2.0 * kPi * fundamental * p.ratio * t);
        s[i] += gain * env0 * v;
    }
}

Signal makeBell()
{
    Signal s = makeSilence(1.5);
    // Two strikes a major third apart: friendly, and unmistakably a chime.
    addBellStrike(s, 0.00, 784.0, 1.0); // G5
    addBellStrike(s, 0.45, 622.3, 0.85); // D#5
    // The tail is still ringing at 1.5 s; a longer fade-out lets the loop
    // restart without an audible cut.
    fadeEdges(s, 0.002, 0.15);
    normalise(s);
    return s;
}

// A chirp whose pitch glides from f0 to f1 along a curved path, with a little
// warble on top; the envelope is a smooth bump so each chirp starts and ends
// at zero.
void addChirp(Signal &s, double start, double length, double f0, double f1, double gain, double warbleHz)
{
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    double phase = 0.0;
    for (std::size_t k = 0; k < n && first + k < s.size(); ++k) {
        const double u = static_cast<double>(k) / static_cast<double>(n);
        const double glide = std::sin(0.5 * kPi * u); // fast change first, then settles
        const double t = static_cast<double>(k) / kRate;
        const double f = f0 + (f1 - f0) * glide + 180.0 * std::sin(2.0 * kPi * warbleHz * t);
        phase += 2.0 * kPi * f / kRate;
        const double env = std::pow(std::sin(kPi * u), 2.0);
        s[first + k] += gain * env * (std::sin(phase) + 0.15 * std::sin(2.0 * phase));
    }
}

Signal makeBirdsong()
{
    Signal s = makeSilence(1.5);
    Rng rng(0x5eed1234u);
    double t = 0.05;
    // Two short phrases: a run of quick rising chirps, then a few longer
    // falling ones, the way small songbirds often answer themselves.
    for (int i = 0; i < 5; ++i) {
        const double len = rng.uniform(0.045, 0.07);
        const double base = rng.uniform(2600.0, 3100.0);
        addChirp(s, t, len, base, base + rng.uniform(1200.0, 1700.0), rng.uniform(0.7, 1.0), 40.0);
        t += len + rng.uniform(0.025, 0.045);
    }
    t += 0.18;
    for (int i = 0; i < 3; ++i) {
        const double len = rng.uniform(0.09, 0.13);
        const double top = rng.uniform(4300.0, 4800.0);
        addChirp(s, t, len, top, top - rng.uniform(1500.0, 2000.0), rng.uniform(0.8, 1.0), 28.0);
        t += len + rng.uniform(0.04, 0.07);
    }
    fadeEdges(s, 0.01, 0.01);
    normalise(s);
    return s;
}

Signal makeAlarm()
{
    Signal s = makeSilence(1.5);
    // Two tones a fourth apart, alternating every 125 ms. A sine with
    // a few odd harmonics carries through a room without the rasp of a true
    // square wave; each beep has its own short ramps so the change of pitch
    // does not click.
    const double tones[2] = { 988.0, 740.0 }; // B5, F#5
    const double beep = 0.125;
    const double ramp = 0.006;
    const std::size_t per = static_cast<std::size_t>(beep * kRate);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::size_t slot = i / per;
        const double f = tones[slot % 2];
        const double t = static_cast<double>(i % per) / kRate;
        const double gap = 0.012; // brief silence between beeps makes the rhythm crisp
        const double on = beep - gap;
        double env = 0.0;
        if (t < on) {
            env = 1.0;
            if (t < ramp)
                env = t / ramp;
            else if (on - t < ramp)
                env = (on - t) / ramp;
        }
        const double ph = 2.0 * kPi * f * static_cast<double>(i) / kRate;
        s[i] = env * (std::sin(ph) + 0.25 * std::sin(3.0 * ph) + 0.08 * std::sin(5.0 * ph));
    }
    fadeEdges(s, 0.005, 0.005);
    normalise(s);
    return s;
}

void putLe(std::ofstream &out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xffu));
}

bool writeWav(const std::filesystem::path &file, const Signal &s)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    putLe(out, 36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    putLe(out, 16, 4); // PCM format chunk size
    putLe(out, 1, 2); // PCM
    putLe(out, 1, 2); // mono
    putLe(out, kRate, 4);
    putLe(out, kRate * 2, 4); // byte rate
    putLe(out, 2, 2); // block align
    putLe(out, 16, 2); // bits per sample
    out.write("data", 4);
    putLe(out, dataBytes, 4);
    for (double v : s) {
        const double clamped = std::clamp(v, -1.0, 1.0);
        const auto sample = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
        putLe(out, static_cast<std::uint16_t>(sample), 2);
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argc > 0 ? argv[0] : "velmora_makesounds");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }

    // The names are the ones the editor lists; the source is UTF-8 and on the
    // target systems file names are UTF-8 bytes as well.
    struct Output {
        const char *name;
        Signal (*make)();
    };
    const Output outputs[] = {
        { "音铃声.WAV", makeBell },
        { "小鸟声.WAV", makeBirdsong },
        { "报警声.WAV", makeAlarm },
        { "无声音.WAV", [] { return makeSilence(1.0); } },
    };
    int status = 0;
    for (const Output &o : outputs) {
        const std::filesystem::path file = dir / std::string(o.name);
        if (!writeWav(file, o.make())) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            status = 1;
        }
    }
    return status;
}
