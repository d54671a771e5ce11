/*
 * Synthesises a set of sound effects, a wind loop and two music loops from arithmetic alone and
 * writes them as Ogg Vorbis files. A name selects a builder, which fills buffers of doubles at one
 * fixed rate from oscillators, filtered noise and seeded random draws; the result is levelled and
 * wrapped as a Sound. Music is mixed on a ring, so that notes running past the end sound over the
 * start. Each sound seeds its own generator, so an added or removed draw changes what follows
 * within that sound but leaves the others alone. Writing also decodes each file again and prints
 * measurements of it.
 */
#include "app/assetgen/SoundGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>

#include "engine/audio/AudioFile.h"

namespace assetgen {

namespace {

constexpr int SR = SoundGenerator::RATE;
constexpr double PI = std::numbers::pi;
using Buffer = std::vector<double>;

// A small generator of our own, so that the output is the same on every standard library.
struct Rng {
  std::uint64_t s;
  // The multiplier is odd, so different seeds give different states. The added constant keeps seed
  // 0 away from state 0, where the shifts in Next would return zero for ever.
  explicit Rng(std::uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
  // is at least 0 and stays below 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Signed() { return 2.0 * Uniform() - 1.0; }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
};

// A one-pole low-pass: each sample moves z a fraction a of the way to the input. At 44100 Hz a
// cutoff of 250 gives a = 1 - exp(-0.0356), about 0.035. High subtracts the low part and so
// advances the same z: calling both Low and High for one sample would step the filter twice.
struct OnePole {
  double a, z = 0.0;
  explicit OnePole(double cutoff) : a(1.0 - std::exp(-2.0 * PI * cutoff / SR)) {}
  double Low(double x) { return z += a * (x - z); }
  double High(double x) { return x - Low(x); }
};

// Second-order filters after the usual cookbook formulas.
struct Biquad {
  // The defaults pass the input through unchanged. x1, x2, y1 and y2 are the last two inputs and
  // outputs, so each signal needs an instance of its own.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad Make(double f, double q, int kind) {  // 0 low, 1 high, 2 band (peak gain 1)
    // Every coefficient is divided by a0 here, which is why Run has no a0. The frequency f must
    // lie between 0 and half the sample rate, and a larger q narrows the band.
    const double w = 2.0 * PI * f / SR, c = std::cos(w), alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    Biquad b;
    if (kind == 0) {
      b.b0 = (1 - c) / 2 / a0, b.b1 = (1 - c) / a0, b.b2 = (1 - c) / 2 / a0;
    } else if (kind == 1) {
      b.b0 = (1 + c) / 2 / a0, b.b1 = -(1 + c) / a0, b.b2 = (1 + c) / 2 / a0;
    } else {
      b.b0 = alpha / a0, b.b1 = 0, b.b2 = -alpha / a0;
    }
    b.a1 = -2 * c / a0, b.a2 = (1 - alpha) / a0;
    return b;
  }
  static Biquad Low(double f, double q = 0.707) { return Make(f, q, 0); }
  static Biquad High(double f, double q = 0.707) { return Make(f, q, 1); }
  static Biquad Band(double f, double q) { return Make(f, q, 2); }
  double Run(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values are shifted first; setting x1 or y1 before x2 or y2 would lose a sample of
    // history.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Rounds to the nearest sample: 0.0015 s is 66.15 samples and becomes 66.
int Samples(double seconds) { return static_cast<int>(std::lround(seconds * SR)); }
// Note 69 is 440 Hz and 12 steps double the frequency, so 57 gives 220 Hz. Fractions of a step are
// allowed.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Scales up as well as down, so that the largest magnitude becomes exactly `peak`. A silent buffer
// stays as it is, since there is nothing to divide by.
void Normalize(Buffer& b, double peak) {
  double p = 0.0;
  for (double v : b) p = std::max(p, std::abs(v));
  if (p > 0.0)
    for (double& v : b) v *= peak / p;
}

// Adds `src` × gain into `dst` from `at`, wrapping around the end when `wrap` (loops).
void Mix(Buffer& dst, const Buffer& src, long at, double gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  for (std::size_t i = 0; i < src.size(); ++i) {
    long j = at + static_cast<long>(i);
    // The remainder of a negative number is negative in C++, hence the second step: with n = 10, j
    // = -3 gives -3, then 7. Timing jitter can put the first beat slightly before 0, and it then
    // lands at the loop's end. `dst` must not be empty when wrapping.
    if (wrap) j = ((j % n) + n) % n;
    if (j >= 0 && j < n) dst[static_cast<std::size_t>(j)] += src[i] * gain;
  }
}

// Equal-power pan, -1 left .. 1 right.
struct Stereo {
  Buffer l, r;
  explicit Stereo(int n) : l(static_cast<std::size_t>(n)), r(static_cast<std::size_t>(n)) {}
  void Add(const Buffer& src, long at, double gain, double pan) {
    // Maps pan to an angle from 0 to a quarter turn. The squares of cosine and sine add up to 1,
    // so the power stays constant: pan 0 gives about 0.707 on both sides, pan -1 gives 1 and 0.
    const double a = (pan + 1.0) * PI / 4.0;
    Mix(l, src, at, gain * std::cos(a), true);
    Mix(r, src, at, gain * std::sin(a), true);
  }
};

// Karplus-Strong plucked string: a burst of filtered noise circulating in a delay line one period
// long, averaged (a gentle low-pass) and tuned by a fractional all-pass on each pass.
Buffer Pluck(double freq, double seconds, double brightness, double t60, Rng& rng) {
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  const double period = SR / freq;
  // The loop's delay has to equal the period: n samples from the line, half a sample from
  // averaging two neighbours, the rest from the all-pass. At 440 Hz the period is 100.227, so n =
  // 99 and frac = 0.727.
  int n = static_cast<int>(std::floor(period - 0.5));
  double frac = period - 0.5 - n;
  // A tiny fraction would push c close to 1, where the all-pass rings. One sample is moved from
  // the line to the filter instead: frac 0.05 becomes 1.05 and c about -0.024.
  if (frac < 0.1) --n, frac += 1.0;
  const double c = (1.0 - frac) / (1.0 + frac);
  // The gain per period that leaves a thousandth (-60 dB) after t60 seconds. At 220 Hz and t60 =
  // 1.1 there are 242 periods, giving about 0.972. The averaging takes more from the high
  // harmonics, which therefore die sooner.
  const double loss = std::pow(0.001, 1.0 / (freq * t60));
  OnePole tone(brightness);
  double mean = 0.0;
  // Fills n + 1 samples because the loop below looks back n and n + 1 places: its first step, i =
  // n + 1, reads y[1] and y[0].
  for (int i = 0; i <= n && i < static_cast<int>(y.size()); ++i)
    mean += y[static_cast<std::size_t>(i)] = tone.Low(rng.Signed());
  mean /= n + 1;
  // A constant offset passes both the averaging and the all-pass at full gain, so it would linger
  // as long as the note. It is removed from the burst before it circulates.
  for (int i = 0; i <= n && i < static_cast<int>(y.size()); ++i) y[static_cast<std::size_t>(i)] -= mean;
  double apIn = 0.0, apOut = 0.0;
  for (std::size_t i = static_cast<std::size_t>(n) + 1; i < y.size(); ++i) {
    const double x = loss * 0.5 * (y[i - static_cast<std::size_t>(n)] + y[i - static_cast<std::size_t>(n) - 1]);
    // The all-pass leaves every frequency's level alone and adds only the fractional delay. Its
    // output is what goes back into the line, so the tuning applies on every trip round.
    const double ap = c * x + apIn - c * apOut;
    apIn = x, apOut = ap;
    y[i] = ap;
  }
  // A short fade at the end so that a cut note never clicks.
  const std::size_t fade = std::min<std::size_t>(y.size(), 441);
  // Runs backwards from the last sample, which becomes exactly 0. The fade covers 441 samples, 10
  // ms, or the whole buffer if that is shorter.
  for (std::size_t i = 0; i < fade; ++i) y[y.size() - 1 - i] *= static_cast<double>(i) / fade;
  return y;
}

// A reed (harmonica-like): odd-heavy harmonics, a little bend into the note, vibrato and breath.
Buffer Reed(double note, double seconds, bool bend, Rng& rng) {
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  const double f0 = Midi(note);
  Biquad breath = Biquad::Band(2.0 * f0, 3.0);
  double phase = 0.0;
  const double vibRate = 5.2 + rng.Range(-0.3, 0.3);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    // The pitch starts below the note, by 0.9 of a semitone with a bend and 0.15 without, and the
    // gap closes exponentially. Vibrato then grows to its full depth over the first quarter
    // second.
    double semis = bend ? -0.9 * std::exp(-t / 0.05) : -0.15 * std::exp(-t / 0.03);
    semis += 0.12 * std::min(1.0, t / 0.25) * std::sin(2 * PI * vibRate * t);
    const double f = f0 * std::pow(2.0, semis / 12.0);
    // The phase is summed step by step because the frequency keeps changing; computing it as
    // frequency times time would make the pitch slide wrongly.
    phase += 2.0 * PI * f / SR;
    double v = 0.0;
    // Stops below 5 kHz, far under half the sample rate, so no harmonic folds back as a false
    // tone. Note 76, at 659 Hz, gets seven. Even harmonics are weakened to 0.45 of their share.
    for (int k = 1; k * f < 5000.0; ++k) v += std::sin(k * phase) * ((k % 2) ? 1.0 : 0.45) / k;
    v += 0.35 * breath.Run(rng.Signed());
    const double attack = std::min(1.0, t / 0.035), release = std::min(1.0, (seconds - t) / 0.07);
    const double swell = 0.85 + 0.15 * std::min(1.0, t / 0.3);
    y[i] = v * attack * std::max(0.0, release) * swell;
  }
  return y;
}

// A whistle: an almost pure tone sliding into its pitch, with late vibrato and breath around it.
Buffer Whistle(double note, double seconds, Rng& rng) {
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  const double f0 = Midi(note);
  Biquad breath = Biquad::Band(f0, 6.0);
  double phase = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    double semis = -0.6 * std::exp(-t / 0.04);
    // No vibrato for the first 0.15 s and the full depth only at 0.45 s, so short notes stay
    // nearly straight: a third of a beat in the sunset lasts about 0.23 s and reaches just over a
    // quarter of the depth.
    semis += 0.1 * std::clamp((t - 0.15) / 0.3, 0.0, 1.0) * std::sin(2 * PI * 5.6 * t);
    phase += 2.0 * PI * f0 * std::pow(2.0, semis / 12.0) / SR;
    const double v = std::sin(phase) + 0.04 * std::sin(2 * phase) + 0.5 * breath.Run(rng.Signed());
    const double attack = std::min(1.0, t / 0.05), release = std::min(1.0, (seconds - t) / 0.12);
    y[i] = v * attack * std::max(0.0, release);
  }
  return y;
}

Buffer Noise(double seconds, Rng& rng) {
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  for (double& v : y) v = rng.Signed();
  return y;
}

// A brushed snare stroke.
Buffer Brush(double gain, Rng& rng) {
  Buffer y = Noise(0.12, rng);
  Biquad band = Biquad::Band(4500.0, 0.7);
  for (std::size_t i = 0; i < y.size(); ++i)
    y[i] = gain * band.Run(y[i]) * std::exp(-static_cast<double>(i) / SR / 0.03);
  return y;
}

// A soft low drum.
Buffer Thump(double gain) {
  Buffer y(static_cast<std::size_t>(Samples(0.3)));
  double phase = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    // The pitch drops from 105 Hz towards 55 Hz with a time constant of 25 ms, which gives the
    // stroke its punch. The phase is summed so that the drop stays smooth.
    phase += 2 * PI * (55.0 + 50.0 * std::exp(-t / 0.025)) / SR;
    y[i] = gain * std::sin(phase) * std::exp(-t / 0.09) * std::min(1.0, t / 0.002);
  }
  return y;
}

// A hollow wooden knock: a hoof on hard ground, or a clock.
Buffer Knock(double hz, double gain, double tau, Rng& rng) {
  Buffer y(static_cast<std::size_t>(Samples(0.12)));
  Biquad click = Biquad::High(2000.0);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    // The second partial, at 2.49 times the first, is deliberately no whole multiple and dies
    // faster, so the knock sounds like a struck body rather than a note.
    const double body = std::sin(2 * PI * hz * t) * std::exp(-t / tau) +
                        0.45 * std::sin(2 * PI * hz * 2.49 * t) * std::exp(-t / (tau * 0.55));
    // After 2 ms the filter is fed silence rather than skipped, so that its own ringing fades out
    // instead of being cut.
    const double tick = t < 0.002 ? click.Run(rng.Signed()) * (1.0 - t / 0.002) : click.Run(0.0);
    y[i] = gain * (body + 0.3 * tick) * std::min(1.0, t / 0.0005);
  }
  return y;
}

// A small room and a bit of distance: parallel damped combs into two all-passes.
struct Reverb {
  struct Comb {
    std::vector<double> line;
    std::size_t at = 0;
    double store = 0.0, feedback, damp;
    double Run(double x) {
      const double out = line[at];
      // A low-pass inside the feedback path, so that high frequencies fade first with each trip.
      // At low frequencies the gain per trip is `feedback`, which must stay below 1 or the echoes
      // would grow.
      store = out * (1.0 - damp) + store * damp;
      line[at] = x + store * feedback;
      at = (at + 1) % line.size();
      return out;
    }
  };
  struct AllPass {
    std::vector<double> line;
    std::size_t at = 0;
    double Run(double x) {
      const double b = line[at];
      line[at] = x + b * 0.5;
      at = (at + 1) % line.size();
      return b - x;
    }
  };
  std::vector<Comb> combs;
  std::vector<AllPass> passes;
  Reverb(int spread, double size) {
    // The unequal lengths keep the echoes from piling up at one spacing. `spread` lengthens every
    // line for the second channel, by 23 in the combs and 11 in the all-passes, so left and right
    // differ though both receive the same mono input. `size` becomes the combs' feedback.
    for (int d : {1557, 1617, 1491, 1422, 1277, 1356})
      combs.push_back(Comb{std::vector<double>(static_cast<std::size_t>(d + spread)), 0, 0.0, size, 0.3});
    for (int d : {556, 441}) passes.push_back(AllPass{std::vector<double>(static_cast<std::size_t>(d + spread / 2))});
  }
  double Run(double x) {
    double s = 0.0;
    for (Comb& c : combs) s += c.Run(x);
    for (AllPass& p : passes) s = p.Run(s);
    return s / static_cast<double>(combs.size());
  }
};

// Adds reverb to a loop without a seam: the loop is run through twice and the second pass kept, so
// the tail of its end is heard over its start.
void LoopReverb(Stereo& s, double wet, double size) {
  Reverb left(0, size), right(23, size);
  const std::size_t n = s.l.size();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      // The mono input is taken before the wet signal is added at this position, so the reverb
      // never hears its own output. The first pass only fills the delay lines and changes nothing
      // in the loop.
      const double mono = 0.5 * (s.l[i] + s.r[i]);
      const double wl = left.Run(mono), wr = right.Run(mono);
      if (pass == 1) s.l[i] += wet * wl, s.r[i] += wet * wr;
    }
  }
}

struct Chord {
  std::vector<int> strings;  // midi notes, low to high
  // The fifth may lie below the root: DM has 38 and 33, C has 36 and 31. Gallop reads strings[0]
  // and strings[1] directly, so a chord needs at least two strings.
  int root, fifth;           // bass notes
};

const Chord AM{{45, 52, 57, 60, 64}, 33, 40};
const Chord DM{{50, 57, 62, 65}, 38, 33};
const Chord E{{40, 47, 52, 56, 59, 64}, 28, 35};
const Chord F{{41, 48, 53, 57, 60}, 29, 36};
const Chord C{{48, 52, 55, 60, 64}, 36, 31};
const Chord G{{43, 47, 50, 55, 59}, 31, 38};

// `beat` counts from the start of the loop, four to a bar, so bar 3 begins at beat 8. Only the
// harmonica reads `bend`.
struct Note {
  double beat, length;
  int midi;
  bool bend = false;
};

// A strum across the strings, down (low to high) or up, spread over a few milliseconds.
void Strum(Stereo& out, const Chord& chord, long at, bool down, double gain, int strings, Rng& rng) {
  std::vector<int> notes = chord.strings;
  // An upstroke plays just the highest `strings` notes, from the top down: 3 on the E chord gives
  // 64, 59, 56. A downstroke ignores `strings` and plays the whole chord.
  if (!down) {
    std::reverse(notes.begin(), notes.end());
    notes.resize(std::min<std::size_t>(notes.size(), static_cast<std::size_t>(strings)));
  }
  long t = at;
  for (int n : notes) {
    out.Add(Pluck(Midi(n), 1.4, 3200.0, 1.1, rng), t, gain * rng.Range(0.85, 1.0), -0.35);
    t += static_cast<long>(SR * rng.Range(0.008, 0.014));
  }
}

// The gallop: 16 bars of shuffle at 112 beats a minute, boom-chick guitar, upright bass, brushes
// and hooves, a harmonica on top. Ends on the dominant, so it leads back into its start.
Stereo Gallop() {
  // The division comes out even, so all bars add up to exactly 16 × 4 × 23625 = 1512000 samples,
  // about 34.3 s, and the loop keeps time when it repeats.
  constexpr int BEAT = SR * 60 / 112;  // 23625 samples
  constexpr int BARS = 16;
  Stereo out(BARS * 4 * BEAT);
  Rng rng(112);
  const Chord* bars[BARS] = {&AM, &AM, &DM, &AM, &E, &E, &AM, &AM, &F, &C, &DM, &AM, &DM, &E, &AM, &E};
  const double swing = 2.0 / 3.0;
  for (int bar = 0; bar < BARS; ++bar) {
    const Chord& ch = *bars[bar];
    const long b0 = static_cast<long>(bar) * 4 * BEAT;
    // Each call draws a fresh offset of up to 60 samples, about 1.4 ms, so parts on the same beat
    // land slightly apart like separate players. In the first bar the result can be negative,
    // which Stereo::Add wraps to the loop's end.
    auto at = [&](double beat) { return b0 + static_cast<long>(beat * BEAT + rng.Range(-60, 60)); };
    // Bass and the guitar's low string on 1 and 3, strums on 2 and 4 with swung upstrokes.
    out.Add(Pluck(Midi(ch.root), 1.2, 700.0, 0.9, rng), at(0), 0.9, 0.0);
    out.Add(Pluck(Midi(ch.fifth), 1.2, 700.0, 0.9, rng), at(2), 0.8, 0.0);
    out.Add(Pluck(Midi(ch.strings[0]), 0.8, 2000.0, 0.7, rng), at(0), 0.35, -0.35);
    out.Add(Pluck(Midi(ch.strings[1]), 0.8, 2000.0, 0.7, rng), at(2), 0.3, -0.35);
    for (double beat : {1.0, 3.0}) {
      Strum(out, ch, at(beat), true, 0.22, 6, rng);
      Strum(out, ch, at(beat + swing), false, 0.12, 3, rng);
    }
    // Brushes on the swung eighths, accented on the backbeat; hooves; a soft drum on 1 and 3.
    for (int beat = 0; beat < 4; ++beat) {
      out.Add(Brush(beat % 2 ? 0.5 : 0.25, rng), at(beat), 1.0, 0.25);
      out.Add(Brush(0.15, rng), at(beat + swing), 1.0, 0.25);
      out.Add(Knock(620.0, 0.12, 0.012, rng), at(beat), 1.0, 0.5);
      out.Add(Knock(540.0, 0.08, 0.012, rng), at(beat + swing), 1.0, 0.5);
    }
    out.Add(Thump(0.5), at(0), 1.0, 0.0);
    out.Add(Thump(0.35), at(2), 1.0, 0.0);
  }
  // A long and a short note that together fill one beat, matching the swing of the strums.
  const double t = 2.0 / 3.0, s = 1.0 / 3.0;
  const std::vector<Note> melody = {
      {1, 1, 76},        {2, t, 74},      {2 + t, s, 72},    {3, 1, 69},                                 // 1
      {4, 1 + t, 72},    {5 + t, s, 74},  {6, 2, 76, true},                                              // 2
      {8, 1, 77},        {9, t, 76},      {9 + t, s, 74},    {10, 2, 69},                                // 3
      {12, 1, 72},       {13, 1, 69},     {14, 2, 64},                                                   // 4
      {16, 1, 68},       {17, 1, 71},     {18, 1, 74},       {19, t, 72}, {19 + t, s, 71},               // 5
      {20, 2, 71, true},                                                                                 // 6
      {24, t, 69},       {24 + t, s, 72}, {25, 1, 76},       {26, t, 74}, {26 + t, s, 72}, {27, 1, 71},  // 7
      {28, 3, 69, true},                                                                                 // 8
      {32, 1, 72},       {33, 1 + t, 77}, {34 + t, s, 76},   {35, 1, 74},                                // 9
      {36, 2, 76, true}, {38, 1, 79},     {39, 1, 76},                                                   // 10
      {40, 1, 77},       {41, t, 76},     {41 + t, s, 74},   {42, 1, 72}, {43, 1, 69},                   // 11
      {44, 1 + t, 72},   {45 + t, s, 71}, {46, 2, 69},                                                   // 12
      {48, 1, 74},       {49, 1, 77},     {50, 2, 81, true},                                             // 13
      {52, 1 + t, 80},   {53 + t, s, 77}, {54, 2, 76},                                                   // 14
      {56, t, 76},       {56 + t, s, 74}, {57, 1, 72},       {58, 1, 71}, {59, 1, 69},                   // 15
      {60, 1, 71},       {61, 1, 68},     {62, 1, 64},                                                   // 16
  };
  // The melody is placed without jitter. Each note sounds for 95% of its length, leaving a small
  // gap: one beat is 0.536 s and plays for about 0.51 s.
  for (const Note& n : melody)
    out.Add(Reed(n.midi, n.length * BEAT / SR * 0.95, n.bend, rng), static_cast<long>(n.beat * BEAT), 0.30, 0.3);
  // Comes last, so that the reverb takes in every part, including tails that have already wrapped
  // onto the start.
  LoopReverb(out, 0.35, 0.78);
  return out;
}

// The sunset: 8 slow bars at 84 beats a minute in a rolling triplet feel, a fingerpicked guitar, a
// soft bass and drum, and a lonely whistle. Ends on the dominant too.
Stereo Sunset() {
  constexpr int BEAT = SR * 60 / 84;  // 31500 samples
  constexpr int BARS = 8;
  Stereo out(BARS * 4 * BEAT);
  Rng rng(84);
  const Chord* bars[BARS] = {&AM, &G, &F, &E, &AM, &DM, &E, &E};
  for (int bar = 0; bar < BARS; ++bar) {
    const Chord& ch = *bars[bar];
    const long b0 = static_cast<long>(bar) * 4 * BEAT;
    const auto& s = ch.strings;
    const std::size_t top = s.size() - 1;
    // Twelve triplet eighths a bar: bass, then up and down the upper strings.
    const int pattern[12] = {-1, 2, 3, 4, 3, 2, -2, 2, 3, 4, 3, 2};
    for (int k = 0; k < 12; ++k) {
      const long at = b0 + static_cast<long>(k * BEAT / 3.0 + rng.Range(-80, 80));
      if (pattern[k] == -1) {
        // An octave above the bass line further down, which plays the same root and fifth at their
        // written pitch.
        out.Add(Pluck(Midi(ch.root + 12), 2.0, 1500.0, 1.6, rng), at, 0.55, -0.2);
      } else if (pattern[k] == -2) {
        out.Add(Pluck(Midi(ch.fifth + 12), 2.0, 1500.0, 1.6, rng), at, 0.45, -0.2);
      } else {
        // Fits one pattern to chords of four to six strings. With six, the index moves up one so
        // that the top string is reached: on E, 4 becomes 5, note 64. With four, it is held at the
        // last: on DM, 4 becomes 3, note 65.
        const std::size_t i = std::min(top, static_cast<std::size_t>(pattern[k]) + (s.size() > 5 ? 1 : 0));
        out.Add(Pluck(Midi(s[i]), 1.6, 2600.0, 1.3, rng), at, 0.28 * rng.Range(0.85, 1.0), -0.45);
      }
    }
    out.Add(Pluck(Midi(ch.root), 2.0, 500.0, 1.2, rng), b0, 0.7, 0.0);
    out.Add(Pluck(Midi(ch.fifth), 2.0, 500.0, 1.2, rng), b0 + 2 * BEAT, 0.55, 0.0);
    out.Add(Thump(0.3), b0, 1.0, 0.0);
    out.Add(Thump(0.2), b0 + 2 * BEAT, 1.0, 0.0);
    for (int beat : {1, 3}) out.Add(Brush(0.18, rng), b0 + beat * BEAT, 1.0, 0.3);
  }
  const std::vector<Note> melody = {
      {0, 2, 76},    {2, 1, 81},      {3, 2.0 / 3, 79}, {3 + 2.0 / 3, 1.0 / 3, 76},  // Am
      {4, 3, 74},    {7, 1, 71},                                                     // G
      {8, 1.5, 72},  {9.5, 0.5, 74},  {10, 2, 69},                                   // F
      {12, 2, 71},   {14, 1, 68},     {15, 1, 71},                                   // E
      {16, 2, 76},   {18, 1, 81},     {19, 1, 83},                                   // Am
      {20, 1.5, 84}, {21.5, 0.5, 83}, {22, 1, 81},      {23, 1, 77},                 // Dm
      {24, 1.5, 76}, {25.5, 0.5, 74}, {26, 2, 71},                                   // E
      {28, 3.5, 76},                                                                 // E
  };
  for (const Note& n : melody)
    out.Add(Whistle(n.midi, n.length * BEAT / SR * 0.97, rng), static_cast<long>(n.beat * BEAT), 0.22, 0.25);
  LoopReverb(out, 0.6, 0.84);
  return out;
}

Buffer Gunshot() {
  Rng rng(1);
  const double seconds = 1.2;
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  Biquad crackHigh = Biquad::High(1200.0), bodyLow = Biquad::Low(3000.0), tailLow = Biquad::Low(900.0),
         echoLow = Biquad::Low(1500.0);
  double phase = 0.0;
  // Kept apart from the full mix so that the echo can repeat the blast alone, without the crack
  // and the thump.
  Buffer body(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    const double attack = std::min(1.0, t / 0.0003);
    const double crack = crackHigh.Run(rng.Signed()) * std::exp(-t / 0.007);
    body[i] = bodyLow.Run(rng.Signed()) * std::exp(-t / 0.05);
    phase += 2 * PI * (42.0 + 110.0 * std::exp(-t / 0.03)) / SR;
    const double thump = std::sin(phase) * std::exp(-t / 0.11);
    const double tail = tailLow.Run(rng.Signed()) * std::exp(-t / 0.3) * std::min(1.0, t / 0.02);
    y[i] = attack * (1.3 * crack + 0.9 * body[i] + 0.6 * thump + 0.35 * tail);
  }
  // The canyon answers: a dull echo of the blast.
  const std::size_t echo = static_cast<std::size_t>(0.19 * SR);
  // Reads from `body`, not from `y`, so the echo is heard once and does not echo itself. The delay
  // of 0.19 s is 8379 samples.
  for (std::size_t i = echo; i < y.size(); ++i) y[i] += 0.3 * echoLow.Run(body[i - echo]);
  // Bends loud peaks over smoothly and keeps every value between -1 and 1. It depends on the level
  // going in, so it has to come before Normalize.
  for (double& v : y) v = std::tanh(1.6 * v);
  // Under the other loud sounds it meets (applause, music), with the encoder's overshoot on the
  // transient, the mix stays below full scale.
  Normalize(y, 0.6);
  // The blast rises over a millisecond and a half rather than in one sample: a raised-cosine attack,
  // after the shaping so that nothing sharpens it again.
  const int attack = Samples(0.0015);
  // 66 samples long: the gain is 0 at the first and one half at the 33rd step. Coming after
  // Normalize, it can only lower the peak.
  for (int i = 0; i < attack && i < static_cast<int>(y.size()); ++i)
    y[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(PI * i / attack);
  return y;
}

Buffer ShellCasing() {
  Rng rng(2);
  Buffer y(static_cast<std::size_t>(Samples(0.7)));
  const double partials[] = {3150, 4720, 6380, 8900, 11200};
  const double amps[] = {1.0, 0.7, 0.5, 0.3, 0.2};
  // Each row is a time in seconds and a strength. The gaps shrink from 0.16 to 0.11 to 0.06 s, as
  // the bounces of a falling object do.
  const double hits[][2] = {{0.0, 1.0}, {0.16, 0.55}, {0.27, 0.32}, {0.33, 0.15}};
  Biquad click = Biquad::High(3000.0);
  for (const auto& hit : hits) {
    const double detune = rng.Range(0.97, 1.03);
    const long at = Samples(hit[0]);
    for (std::size_t i = 0; static_cast<long>(i) + at < static_cast<long>(y.size()); ++i) {
      const double t = static_cast<double>(i) / SR;
      double v = 0.0;
      // Higher partials fade faster: the time constant falls from 60 ms for the first to 20 ms for
      // the fifth. The detuning is drawn once per hit, so the partials keep their ratios.
      for (int k = 0; k < 5; ++k)
        v += amps[k] * std::sin(2 * PI * partials[k] * detune * t) * std::exp(-t / (0.06 / (1 + 0.5 * k)));
      if (t < 0.001) v += 0.8 * click.Run(rng.Signed());
      y[static_cast<std::size_t>(at) + i] += hit[1] * v;
    }
  }
  Normalize(y, 0.45);
  return y;
}

Buffer DrawGun() {
  Rng rng(3);
  Buffer y(static_cast<std::size_t>(Samples(0.55)));
  // Leather: noise through a band that rises as the gun leaves the holster.
  Biquad band;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    if (t > 0.3) break;
    if (i % 64 == 0) {
      const Biquad next = Biquad::Band(700.0 + 2200.0 * t / 0.3, 1.2);
      // Copies only the coefficients. Assigning the whole filter would also clear its history and
      // cause a step every 64 samples. The first copy happens at i = 0, before the filter is first
      // run.
      band.b0 = next.b0, band.b1 = next.b1, band.b2 = next.b2, band.a1 = next.a1, band.a2 = next.a2;
    }
    // The half sine is zero at both 0 and 0.3 s, so leaving the loop there makes no click.
    y[i] = band.Run(rng.Signed()) * std::sin(PI * t / 0.3) * 0.8;
  }
  for (auto [when, gain] : {std::pair{0.36, 0.6}, std::pair{0.43, 1.0}}) {  // the hammer, cocked
    Biquad high = Biquad::High(2500.0), ring = Biquad::Band(3300.0, 8.0);
    const long at = Samples(when);
    for (std::size_t i = 0; static_cast<long>(i) + at < static_cast<long>(y.size()); ++i) {
      const double t = static_cast<double>(i) / SR;
      // Noise strikes the filters for 2 ms only; what follows is their own ringing, with the
      // exponential shortening it.
      const double burst = t < 0.002 ? rng.Signed() : 0.0;
      y[static_cast<std::size_t>(at) + i] +=
          gain * (high.Run(burst) * 1.5 + 6.0 * ring.Run(burst)) * std::exp(-t / 0.008);
    }
  }
  Normalize(y, 0.6);
  return y;
}

// A voice: a bright pulse train through three vowel resonances, with breath.
Buffer Voice(double seconds, const std::function<double(double)>& pitch, const double (&formants)[3][3], double growl,
             double noise, double attack, double releaseFrom, std::uint64_t seed) {
  Rng rng(seed);
  Buffer y(static_cast<std::size_t>(Samples(seconds)));
  // Each row of `formants` is a centre frequency in Hz, a q and a gain. All three filters hear the
  // same source and their outputs are summed.
  Biquad f[3] = {Biquad::Band(formants[0][0], formants[0][1]), Biquad::Band(formants[1][0], formants[1][1]),
                 Biquad::Band(formants[2][0], formants[2][1])};
  double phase = 0.0;
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    const double f0 = pitch(t) * (1.0 + 0.004 * rng.Signed());
    phase += 2 * PI * f0 / SR;
    double src = 0.0;
    // The number of harmonics follows the pitch, staying under 6 kHz: 14 at 420 Hz, about 46 at
    // 130 Hz.
    for (int k = 1; k * f0 < 6000.0; ++k) src += std::sin(k * phase) / k;
    // The growl is a sine at half the pitch, an octave below the voice.
    src += growl * std::sin(0.5 * phase) + noise * rng.Signed();
    double v = 0.0;
    for (int k = 0; k < 3; ++k) v += formants[k][2] * f[k].Run(src);
    const double env = std::min(1.0, t / attack) *
                       (t > releaseFrom ? std::max(0.0, 1.0 - (t - releaseFrom) / (seconds - releaseFrom)) : 1.0);
    y[i] = v * env;
  }
  return y;
}

Buffer BystanderCry() {
  const double ah[3][3] = {{850, 5, 1.0}, {1250, 6, 0.6}, {2900, 8, 0.35}};
  Buffer y = Voice(
      0.9,
      [](double t) {
        // The two branches meet at 560 Hz when t = 0.1, so the pitch does not jump: it climbs from
        // 420, then falls to 270 at 0.8 s, with a slight tremble throughout.
        return (t < 0.1 ? 420.0 + 1400.0 * t : 560.0 - 290.0 * std::min(1.0, (t - 0.1) / 0.7)) *
               (1.0 + 0.02 * std::sin(2 * PI * 6.5 * t));
      },
      ah, 0.0, 0.12, 0.04, 0.55, 4);
  Normalize(y, 0.55);
  return y;
}

Buffer AttackerGrunt() {
  const double uh[3][3] = {{600, 4, 1.0}, {1040, 5, 0.5}, {2250, 6, 0.25}};
  Buffer y = Voice(
      0.55, [](double t) { return 130.0 - 45.0 * std::min(1.0, t / 0.45); }, uh, 0.35, 0.25, 0.02, 0.3, 5);
  Normalize(y, 0.6);
  return y;
}

Buffer Applause() {
  Rng rng(6);
  Buffer y(static_cast<std::size_t>(Samples(3.5)));
  for (int hand = 0; hand < 24; ++hand) {
    // Drawn once per clapper, so each keeps a tempo, a tone and a moment to stop; single claps
    // vary around these. The order of the draws is part of the sound.
    const double rate = rng.Range(3.5, 5.0), centre = rng.Range(900.0, 2200.0), stop = rng.Range(2.0, 3.3);
    double t = rng.Range(0.0, 0.35);
    while (t < stop) {
      Biquad band = Biquad::Band(centre * rng.Range(0.9, 1.1), 1.5);
      // The crowd swells over the first 0.3 s, and each clapper fades over the last 0.6 s before
      // stopping: with stop = 3.0, a clap at 2.7 has half its strength.
      const double gain = rng.Range(0.08, 0.16) * std::min(1.0, t / 0.3) * (t > stop - 0.6 ? (stop - t) / 0.6 : 1.0);
      const long at = Samples(t);
      for (int i = 0; i < Samples(0.06) && at + i < static_cast<long>(y.size()); ++i) {
        const double s = static_cast<double>(i) / SR;
        y[static_cast<std::size_t>(at + i)] +=
            gain * band.Run(rng.Signed()) * std::exp(-s / 0.011) * std::min(1.0, s / 0.0005);
      }
      t += (1.0 / rate) * rng.Range(0.85, 1.15);
    }
  }
  Normalize(y, 0.5);
  return y;
}

Buffer ButtonClick() {
  Rng rng(7);
  Buffer y(static_cast<std::size_t>(Samples(0.06)));
  Biquad high = Biquad::High(4000.0);
  for (std::size_t i = 0; i < y.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    y[i] = (std::sin(2 * PI * 1800 * t) + 0.3 * std::sin(2 * PI * 3600 * t)) * std::exp(-t / 0.008) *
               std::min(1.0, t / 0.0004) +
           (t < 0.0008 ? 0.5 * high.Run(rng.Signed()) : 0.0);
  }
  const std::size_t fade = 64;
  // Brings the last sample to 0. The length is fixed, so the buffer must hold at least 64 samples;
  // it has 2646.
  for (std::size_t i = 0; i < fade; ++i) y[y.size() - 1 - i] *= static_cast<double>(i) / fade;
  Normalize(y, 0.4);
  return y;
}

Buffer CountdownTick() {
  Rng rng(8);
  Buffer y = Knock(1050.0, 1.0, 0.018, rng);
  Normalize(y, 0.5);
  return y;
}

// Wind over the plain: filtered noise whose colour and strength follow gusts that repeat every
// 8 s, with a faint whistle; the end is cross-faded into the start.
Buffer Wind() {
  Rng rng(9);
  const int n = Samples(8.0), x = Samples(1.0);
  Buffer raw(static_cast<std::size_t>(n + x));
  double low1 = 0, band1 = 0, low2 = 0, band2 = 0;  // two state-variable filters
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const double t = static_cast<double>(i) / SR;
    // All three waves fit a whole number of times into 8 s, so the gust at 8 to 9 s equals that at
    // 0 to 1 s and the cross-fade joins wind of the same strength. The sum never exceeds 1.
    const double gust = 0.55 + 0.25 * std::sin(2 * PI * t / 8.0) + 0.15 * std::sin(2 * PI * 3 * t / 8.0 + 1.3) +
                        0.05 * std::sin(2 * PI * 7 * t / 8.0);
    const double f1 = 2.0 * std::sin(PI * (250.0 + 650.0 * gust) / SR), q1 = 0.9;
    const double in = rng.Signed();
    const double high1 = in - low1 - q1 * band1;
    // The band is updated first and the low output uses the new value; this order is part of the
    // filter. q1 is damping, so 0.9 gives a broad rush, while q2 = 0.08 below leaves a sharp
    // resonance, the whistle.
    band1 += f1 * high1;
    low1 += f1 * band1;
    const double f2 = 2.0 * std::sin(PI * (650.0 + 350.0 * gust) / SR), q2 = 0.08;
    const double high2 = in - low2 - q2 * band2;
    band2 += f2 * high2;
    low2 += f2 * band2;
    raw[i] = gust * (low1 + 0.5 * band1) + 0.015 * gust * gust * band2;
  }
  Buffer y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) y[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i)];
  for (int i = 0; i < x; ++i) {
    const double a = static_cast<double>(i) / x;
    // At i = 0 this is raw[n], the sample that originally followed raw[n - 1], the loop's last, so
    // the end runs straight into the start. Sine and cosine keep the power even, as the two
    // stretches of noise are unrelated.
    y[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i)] * std::sin(a * PI / 2) +
                                     raw[static_cast<std::size_t>(n + i)] * std::cos(a * PI / 2);
  }
  Normalize(y, 0.3);
  return y;
}

SoundGenerator::Sound Mono(std::string name, const Buffer& b, bool loop = false) {
  SoundGenerator::Sound s;
  s.name = std::move(name);
  s.loop = loop;
  s.samples.assign(b.begin(), b.end());
  return s;
}

SoundGenerator::Sound Music(std::string name, Stereo st) {
  Buffer both(st.l.size() * 2);
  // Interleaves left and right, then levels both together so that the balance between them is
  // kept.
  for (std::size_t i = 0; i < st.l.size(); ++i) both[2 * i] = st.l[i], both[2 * i + 1] = st.r[i];
  Normalize(both, 0.55);  // under the effects
  SoundGenerator::Sound s;
  s.name = std::move(name);
  s.channels = 2;
  s.loop = true;
  s.samples.assign(both.begin(), both.end());
  return s;
}

// Peak and RMS in dBFS; for loops, the step from the last sample to the first against the largest
// step inside; the share of energy below 250 Hz and above 4 kHz (a coarse spectrum).
void Report(const SoundGenerator::Sound& s, const std::vector<float>& decoded) {
  const auto db = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -999.0; };
  const std::size_t ch = static_cast<std::size_t>(s.channels), frames = decoded.size() / ch;
  double peak = 0.0, sum = 0.0, low = 0.0, high = 0.0, largest = 0.0;
  OnePole lowPass(250.0), highPass(4000.0);
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = decoded[i * ch];
    peak = std::max(peak, std::abs(v));
    sum += v * v;
    const double l = lowPass.Low(v), h = highPass.High(v);
    low += l * l, high += h * h;
    if (i > 0) largest = std::max(largest, std::abs(v - decoded[(i - 1) * ch]));
  }
  std::printf("  %-15s %6.2f s  %s  peak %6.1f dBFS  rms %6.1f dBFS  low %3.0f%%  high %3.0f%%", s.name.c_str(),
              s.Seconds(), s.channels == 2 ? "stereo" : "mono  ", db(peak),
              db(std::sqrt(sum / static_cast<double>(frames))), 100.0 * low / sum, 100.0 * high / sum);
  // A seam no larger than the steps inside the loop means that the jump back to the start does not
  // stand out as a click.
  if (s.loop)
    std::printf("  seam %.4f (largest step %.4f)", std::abs(decoded[0] - decoded[(frames - 1) * ch]), largest);
  std::printf("%s\n", peak >= 0.999 ? "  CLIPS" : "");
}

}  // namespace

// Each name is also the file's name without its ending and needs a branch of its own in Build.
std::vector<std::string> SoundGenerator::Names() {
  return {"gunshot",      "shell_casing",   "draw_gun", "bystander_cry", "attacker_grunt", "applause",
          "button_click", "countdown_tick", "wind",     "music_gallop",  "music_sunset"};
}

SoundGenerator::Sound SoundGenerator::Build(const std::string& name) {
  if (name == "gunshot") return Mono(name, Gunshot());
  if (name == "shell_casing") return Mono(name, ShellCasing());
  if (name == "draw_gun") return Mono(name, DrawGun());
  if (name == "bystander_cry") return Mono(name, BystanderCry());
  if (name == "attacker_grunt") return Mono(name, AttackerGrunt());
  if (name == "applause") return Mono(name, Applause());
  if (name == "button_click") return Mono(name, ButtonClick());
  if (name == "countdown_tick") return Mono(name, CountdownTick());
  if (name == "wind") return Mono(name, Wind(), true);
  if (name == "music_gallop") return Music(name, Gallop());
  if (name == "music_sunset") return Music(name, Sunset());
  // An unknown name gives a default Sound and no error.
  return {};
}

std::vector<SoundGenerator::Sound> SoundGenerator::BuildAll() {
  std::vector<Sound> all;
  for (const std::string& n : Names()) all.push_back(Build(n));
  return all;
}

bool SoundGenerator::WriteAll(const std::filesystem::path& folder) {
  // Does nothing if the folder exists; a failure here throws rather than returning false.
  std::filesystem::create_directories(folder);
  for (const std::string& name : Names()) {
    const Sound s = Build(name);
    const std::filesystem::path file = folder / (name + ".ogg");
    std::string error;
    const double quality = s.channels == 2 ? 0.4 : 0.5;
    // The first failure ends the run; files written before it stay on disk.
    if (!engine::AudioFileWriter::WriteAll(file, engine::EAudioFileFormat::OggVorbis, s.channels, RATE, s.samples,
                                           error, quality)) {
      std::fprintf(stderr, "highnoon-assets: %s\n", error.c_str());
      return false;
    }
    // What the game will hear: the file read back.
    auto reader = engine::AudioFileReader::Open(file, error);
    if (!reader) {
      std::fprintf(stderr, "highnoon-assets: %s\n", error.c_str());
      return false;
    }
    std::vector<float> decoded(static_cast<std::size_t>(reader->Frames() * reader->Channels()));
    reader->Read(decoded.data(), reader->Frames());
    std::printf("wrote %s\n", file.string().c_str());
    Report(s, decoded);
  }
  return true;
}

}  // namespace assetgen
