// Writes the seed corpora: a folder per target under the folder given, with
// a few frames and files made in code, clean and damaged. Small on purpose:
// the fuzzer grows its own corpus from them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzFrames.h"
#include "engine/Crc16.h"
#include "engine/FrameHeader.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using fuzzframes::RecipeWriter;

// Makes the folder and any parents first, so each seed function can write into a folder that does
// not exist yet. The truncating open replaces a seed left by an earlier run instead of growing it.
void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies only the characters, without the terminating zero, so a seed file holds exactly the text
// given.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Takes the first part by value and appends to that copy, so callers can pass a brace list or a
// temporary as the front.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The frames made here must be what the engine reads: a header that gives
// their size, and CRCs that hold.
void Sealed(const Bytes& frame) {
    // Exits with status 1 instead of going on, so a frame builder that stops making readable
    // frames ends the run instead of filling a corpus with frames the engine rejects.
    const auto header = engine::ParseHeader(frame.data(), frame.size());
    if (!header || header->frameBytes != static_cast<int>(frame.size()) || !engine::FrameCrcHolds(*header, frame.data())) {
        std::fprintf(stderr, "make_seeds: a frame made in code does not hold\n");
        std::exit(1);
    }
}

void HeaderSeeds(const fs::path& folder) {
    using fuzzframes::Ac3Fields;
    using fuzzframes::Eac3Fields;
    // Each field set is built with 50 seeds and passed through Sealed before any AC-3 file is
    // written, so a set that makes a broken frame stops the program before its seeds reach the
    // folder.
    Ac3Fields stereo48{0, 20, 8, 0, 2, 0};
    Ac3Fields surround44{1, 29, 8, 0, 7, 1};
    Ac3Fields mono32{2, 0, 6, 0, 1, 0};
    Ac3Fields halfRate{0, 10, 9, 0, 3, 1};
    Ac3Fields quarterRate{2, 37, 10, 0, 0, 0};
    for (const Ac3Fields& f : {stereo48, surround44, mono32, halfRate, quarterRate})
        for (std::uint32_t seed = 0; seed < 50; ++seed) Sealed(fuzzframes::MakeAc3(f, seed, true));
    Write(folder, "ac3-48k", fuzzframes::MakeAc3(stereo48, 1, true));
    Write(folder, "ac3-44k-padded", fuzzframes::MakeAc3(surround44, 2, true));
    Write(folder, "ac3-32k-mono", fuzzframes::MakeAc3(mono32, 3, true));
    Write(folder, "ac3-half-rate", fuzzframes::MakeAc3(halfRate, 4, true));
    Write(folder, "ac3-quarter-rate", fuzzframes::MakeAc3(quarterRate, 5, true));
    // independent keeps every default field; dependent and reduced change only the fields set on
    // the lines below.
    Eac3Fields independent;
    Eac3Fields dependent;
    dependent.strmtyp = 1;
    dependent.frmsiz = 127;
    Eac3Fields reduced;
    reduced.fscod = 3;
    reduced.numblkscod = 1;
    reduced.frmsiz = 3;
    for (const Eac3Fields& f : {independent, dependent, reduced})
        for (std::uint32_t seed = 0; seed < 50; ++seed) Sealed(fuzzframes::MakeEac3(f, seed, true));
    Write(folder, "eac3-independent", fuzzframes::MakeEac3(independent, 6, true));
    Write(folder, "eac3-dependent", fuzzframes::MakeEac3(dependent, 7, true));
    Write(folder, "eac3-reduced-rate", fuzzframes::MakeEac3(reduced, 8, true));
    // Damaged: a CRC that fails, reserved codes, a header cut short.
    Bytes bad = fuzzframes::MakeAc3(stereo48, 9, true);
    // Flipping one bit at offset 100 leaves the header readable but the CRC no longer holds. The
    // frame must be longer than 100 bytes, since the index is not checked.
    bad[100] ^= 0x10;
    Write(folder, "ac3-bad-crc", bad);
    // The first seven bytes of the damaged frame: a header cut short.
    Write(folder, "ac3-short", Bytes(bad.begin(), bad.begin() + 7));
    // Each edit stacks on the last, so this file still carries the flipped bit. Every later file
    // keeps all earlier changes except where the same byte is written again.
    bad[4] = 0xC0 | 20;
    Write(folder, "ac3-reserved-rate", bad);
    // Overwrites byte 4 again, so this file no longer holds the reserved value written above.
    bad[4] = 38;
    Write(folder, "ac3-bad-size-code", bad);
    // Byte 5 is replaced whole, so its low three bits become zero.
    bad[5] = 17 << 3;
    Write(folder, "bad-bsid", bad);
    Bytes reserved = fuzzframes::MakeEac3(independent, 10, true);
    // The OR sets the top two bits of byte 2 and keeps its other six.
    reserved[2] |= 0xC0;
    Write(folder, "eac3-reserved-type", reserved);
}

// A chain input: the four query bytes, then the recipe.
// An odd last query byte reads the file as a sparse one.
Bytes Chain(const RecipeWriter& recipe, std::uint8_t parts = 3, std::uint8_t share = 40, std::uint8_t seed = 0x34) {
    // With the defaults the query is {3, 40, 0x12, 0x34}; 0x34 is even, so the file is read as an
    // ordinary one.
    return Cat({parts, share, 0x12, seed}, recipe.bytes());
}

std::vector<std::pair<std::string, RecipeWriter>> Recipes() {
    // The junk holds the AC-3 sync pair 0x0B 0x77 twice among other bytes, so a scanner meets
    // false starts between real frames.
    const Bytes junk = {0x00, 0x0B, 0x77, 0x0B, 0x0B, 0x77, 0x41, 0x42, 0x43, 0x0B};
    // A fresh list on each call; the chain and stream-check corpora use it under the same file
    // names.
    return {
        {"ac3-48k", RecipeWriter().Ac3(0, 20).Repeat(60)},
        {"ac3-44k", RecipeWriter().Ac3At44k(10, 80)},
        {"ac3-44k-loose", RecipeWriter().Ac3At44k(4, 80, 0x80)},
        {"ac3-32k-half-rate", RecipeWriter().Ac3(2, 4, 6).Repeat(50)},
        {"eac3-units", RecipeWriter().Eac3Units(1, 60)},
        {"eac3-one-block", RecipeWriter().Eac3(0, 63, 0).Repeat(80)},
        {"ac3-junk-between", RecipeWriter().Ac3(0, 8).Repeat(30).Junk(junk).Ac3(0, 8).Repeat(30)},
        {"ac3-leading-bytes", RecipeWriter().Junk(junk).Junk(Bytes(100, 0x20)).Ac3(0, 2).Repeat(40).Truncate(300)},
        {"ac3-flipped", RecipeWriter().Ac3(0, 10).Repeat(50).Flip(30000, 0x04).Flip(50000, 0x80)},
        {"ac3-shifts-cancel", RecipeWriter().Ac3(0, 0).Repeat(80).Insert(20000, {0x33, 0x33}).Erase(45000, 2)},
        {"ac3-then-eac3", RecipeWriter().Ac3(0, 12).Repeat(20).Eac3(0, 191, 0x70).Repeat(20)},
        {"eac3-broken-dependent", RecipeWriter().Eac3Units(2, 40).Flip(32000, 0x01).Erase(10000, 40)},
        {"ac3-zeros", RecipeWriter().Zeros(8).Ac3(0, 4).Repeat(40).Zeros(20).Ac3(0, 4).Repeat(40)},
        // Past the walk's first 1 MiB read, with junk and a cut near its edge.
        {"ac3-past-one-read", RecipeWriter().Ac3(0, 36).Repeat(408).Junk(junk).Ac3(0, 36).Repeat(500).Erase(26700, 30)},
        {"ac3-44k-past-one-read", RecipeWriter().Ac3At44k(18, 300).Ac3At44k(17, 400)},
    };
}

void ChainSeeds(const fs::path& folder) {
    int i = 0;
    for (const auto& [name, recipe] : Recipes()) {
        // Parts cycle from 1 to 5, and the seed alternates between 0x34 and 0x35, so every second
        // chain seed is read as a sparse file. For example i = 0 gives 1 part with 0x34, i = 1
        // gives 2 parts with 0x35, and i = 5 starts the cycle again.
        Write(folder, name, Chain(recipe, static_cast<std::uint8_t>(1 + i % 5), 40, static_cast<std::uint8_t>(0x34 + i % 2)));
        ++i;
    }
}

void StreamCheckSeeds(const fs::path& folder) {
    // The same recipes, without the four query bytes in front.
    for (const auto& [name, recipe] : Recipes()) Write(folder, name, recipe.bytes());
}

void WindowSeeds(const fs::path& folder) {
    // Window, size, misbehaviour, then reads (place, position, count).
    Write(folder, "sequential", {0x01, 0x00, 0x10, 0x00, 0x00, 0, 0, 0, 0, 0x40, 1, 0, 0, 0, 0x40, 1, 0, 0, 0, 0x40});
    Write(folder, "backwards", {0x00, 0x80, 0x20, 0x00, 0x01, 0, 0, 0x10, 0, 0x10, 0, 0xFF, 0x00, 0x01, 0x00, 2, 0, 5, 0, 7});
    Write(folder, "shrunk", {0x00, 0x20, 0x01, 0x00, 0x05, 2, 0, 3, 0, 0x30, 3, 0x80, 0, 0, 0x10});
    Write(folder, "failing", {0x00, 0x10, 0x08, 0x00, 0x0A, 3, 0, 0, 0, 8, 3, 0x40, 0, 0, 8, 3, 0x80, 0, 0, 8});
    Write(folder, "chain-window", {0xF0, 0x00, 0x90, 0x00, 0x00, 3, 0, 0, 0x7F, 0xFF, 1, 0, 0, 0x7F, 0xFF});
}

void TimeSeeds(const fs::path& folder) {
    // Accepted and refused forms are mixed. Under the reference in fuzz_time_argument, "12:60"
    // fails because a field after a colon must stay below 60, and "1.2345s" fails on a fourth
    // decimal that is not 0.
    const char* texts[] = {"10",      "0:10", "00:00:10.5", "10500ms", "10.5s",    "-5",   "1:30",
                           "90:00",   "1:05:09.125", "0010.5000s", "999999999999ms", "7", "12:60", "1.2345s"};
    int i = 0;
    // Files are named time-0 to time-13, in the order of the list.
    for (const char* text : texts) Write(folder, "time-" + std::to_string(i++), Text(text));
}

void SettingsSeeds(const fs::path& folder) {
    Write(folder, "settings", Text("[Settings]\noutput_cut_file=/home/user/Music/cut.ac3\nparts=4\n"
                                   "Language= de\n# a note\n"));
    // Mixes CRLF and LF endings, a ; note, text after a section name, a section without a closing
    // bracket and an empty one.
    Write(folder, "hand-edited", Text("; an old note\r\n[Settings] words\r\nparts=-12 apples\r\nparts=3\r\n"
                                      "folder=C:\\Music\\\r\n[Other\nkey=value\n[]\nx[de]=y\n"));
}

void CutListSeeds(const fs::path& folder) {
    // The last field quotes a comma and doubled quote marks.
    Write(folder, "list", Text("start,end,name\n00:00:10.000,00:00:20.000,Intro\n1:00,1:30.5,\"Act 1, \"\"the call\"\"\"\n"));
    // Starts with a UTF-8 byte order mark and has quoted fields, trailing empty fields and a line
    // without a name.
    Write(folder, "spreadsheet", Text("\xEF\xBB\xBF\"start\",\"end\"\r\n\"0:10\",\"0:20\",\"A\",,\r\n90,95.25\r\n"));
    Write(folder, "bad-line", Text("10,20\n1x:00,30\n"));
    Write(folder, "simple-chapters", Text("CHAPTER01=00:00:00.000\nCHAPTER01NAME=Intro\nCHAPTER02=00:05:10.500\n"));
    Write(folder, "matroska-chapters",
          Text("<?xml version=\"1.0\"?>\n<Chapters><EditionEntry>\n<ChapterAtom><ChapterTimeStart>00:00:00.000000000"
               "</ChapterTimeStart><ChapterDisplay><ChapterString>Intro</ChapterString></ChapterDisplay>"
               "</ChapterAtom>\n<ChapterAtom><ChapterTimeStart>00:05:10.5</ChapterTimeStart></ChapterAtom>\n"
               "</EditionEntry></Chapters>\n"));
    Write(folder, "time", Text("01:02:03.456"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Each folder is named after its fuzz target, so a corpus can be passed straight to the binary
    // of the same name.
    HeaderSeeds(root / "fuzz_frame_header");
    ChainSeeds(root / "fuzz_chain");
    StreamCheckSeeds(root / "fuzz_stream_check");
    WindowSeeds(root / "fuzz_source_window");
    TimeSeeds(root / "fuzz_time_argument");
    SettingsSeeds(root / "fuzz_settings");
    CutListSeeds(root / "fuzz_cut_list");
    return 0;
}
