// Reads the raw stream that SDL's disk audio driver wrote (signed 16-bit samples in the machine's
// order) and fails when a sample clipped or the peak rose above a ceiling in dBFS; a stream too
// quiet to have held the game's sound fails too, so a silent run never passes.
// usage: barricade_audio_scan FILE CEILING_DBFS FLOOR_DBFS
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "AudioScan.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FILE CEILING_DBFS FLOOR_DBFS\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read\n", argv[1]);
    return 2;
  }
  const double ceiling = std::atof(argv[2]);
  const double floor = std::atof(argv[3]);
  bc::AudioScan scan;
  std::vector<std::int16_t> block(1 << 15);
  while (in) {
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
    scan.Add({block.data(), static_cast<std::size_t>(in.gcount() / 2)});
  }
  std::printf("%zu samples (%.1f s of stereo at 44.1 kHz), peak %d (%.2f dBFS), %zu clipped\n", scan.samples,
              scan.samples / 88200.0, scan.peak, scan.PeakDbfs(), scan.clipped);
  bool ok = true;
  if (scan.clipped > 0) ok = (std::fprintf(stderr, "%zu samples clipped\n", scan.clipped), false);
  if (scan.PeakDbfs() > ceiling) ok = (std::fprintf(stderr, "the peak is above %.2f dBFS\n", ceiling), false);
  if (scan.PeakDbfs() < floor) ok = (std::fprintf(stderr, "the peak is below %.2f dBFS: no sound was heard\n", floor), false);
  return ok ? 0 : 1;
}
