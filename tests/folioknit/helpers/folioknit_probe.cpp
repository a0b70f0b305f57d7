// Helper program of the merger's tests. As a probe it reports what a child
// process receives (arguments, open descriptors) and behaves as asked (exit
// codes, signals, stderr, process trees). Called with --convert-to it acts as
// a fake soffice steered by FOLIOKNIT_FAKE_SOFFICE.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A null or empty path turns recording off, so callers can hand over getenv results unchecked.
// Append mode keeps what earlier runs wrote.
void append(const char *path, const std::string &text)
{
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// The wait is finite, so a process that nobody kills still ends by itself after 1000 seconds.
void sleepLong()
{
    std::this_thread::sleep_for(std::chrono::seconds(1000));
}

int fakeSoffice(const std::vector<std::string> &args)
{
    std::string format, outdir, input;
    // Starts at 1 to skip the program name. Other words with a leading dash are ignored, and of
    // several plain words the last becomes the input.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--convert-to" && i + 1 < args.size())
            format = args[++i];
        else if (args[i] == "--outdir" && i + 1 < args.size())
            outdir = args[++i];
        else if (args[i].rfind("-", 0) != 0)
            input = args[i];
    }
    std::string all;
    for (const auto &a : args)
        all += a + '\n';
    append(std::getenv("FOLIOKNIT_FAKE_ARGS"), all);
    // Must come before the mode is handled: failing runs are counted too, and slow1-then-sleep
    // reads these lines back.
    append(std::getenv("FOLIOKNIT_FAKE_COUNT"), "run\n");

    const std::string mode = std::getenv("FOLIOKNIT_FAKE_SOFFICE") ? std::getenv("FOLIOKNIT_FAKE_SOFFICE") : "ok";
    // The name does not depend on the input: format "pdf" with outdir "/tmp/a" gives
    // "/tmp/a/output.pdf".
    const std::string output = outdir + "/output." + format;
    // Copies the input, so that a test can still inspect it once the caller has removed its own
    // file.
    if (const char *keep = std::getenv("FOLIOKNIT_FAKE_KEEP")) {
        std::ifstream in(input, std::ios::binary);
        std::ofstream out(keep, std::ios::binary);
        out << in.rdbuf();
    }
    if (mode == "ok") {
        std::ofstream out(output, std::ios::binary);
        if (format == "html") {
            out << "<html><body><p>converted</p><img src=\"pic.png\" alt=\"x\"></body></html>";
            std::ofstream pic(outdir + "/pic.png", std::ios::binary);
            // Only the PNG signature is real; the 16 filler bytes hold no image data.
            pic << "\x89PNG\r\n\x1a\n" << std::string(16, 'p');
        } else {
            out << "%PDF-1.4 fake\n";
        }
        return 0;
    }
    if (mode == "nooutput")
        return 0;
    // Opening the stream is enough to create a file of zero length, unlike "nooutput", which
    // leaves none.
    if (mode == "empty") {
        std::ofstream out(output, std::ios::binary);
        return 0;
    }
    if (mode == "fail3") {
        std::fputs("msg\n", stderr);
        return 3;
    }
    // Same exit code as "fail3"; only the text on stderr tells the two apart.
    if (mode == "javaldx3") {
        std::fputs("Warning: failed to launch javaldx - java may not function correctly\n", stderr);
        return 3;
    }
    if (mode == "silent1")
        return 1;
    if (mode == "loud1") {
        std::fputs("boom\n", stderr);
        return 1;
    }
    if (mode == "long") {
        std::fputs(std::string(600, 'x').c_str(), stderr);
        return 2;
    }
    if (mode == "controls") {
        std::fputs("bad\x01 \x1B[31mred\n", stderr);
        return 4;
    }
    if (mode == "slow1-then-sleep") {
        // The first run takes FOLIOKNIT_FAKE_FIRST_MS and exits 1 silently
        // (worth another run); the next runs never end.
        std::ifstream in(std::getenv("FOLIOKNIT_FAKE_COUNT"));
        std::string line;
        int runs = 0;
        while (std::getline(in, line))
            ++runs;
        // The current run has already added its line, so the first run counts 1 and the second 2.
        // This needs a count file that starts out absent or empty.
        if (runs <= 1) {
            const char *ms = std::getenv("FOLIOKNIT_FAKE_FIRST_MS");
            std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 0));
            return 1;
        }
        sleepLong();
    }
    if (mode == "sleep")
        sleepLong();
    // Reached by unknown modes, and by the sleeping ones if their wait runs out.
    return 9;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv, argv + argc);
    // Looks at every argument, so --convert-to wins over a probe mode wherever it stands.
    for (const auto &a : args) {
        if (a == "--convert-to")
            return fakeSoffice(args);
    }
    if (argc < 2)
        return 64;
    const std::string mode = args[1];
    if (mode == "args" && argc >= 3) {
        std::ofstream out(args[2], std::ios::binary);
        // A zero byte ends each argument, which keeps empty ones and those with line breaks
        // distinct: "a" and "" give a, 0, 0.
        for (int i = 3; i < argc; ++i)
            out << args[i] << '\0';
        return 0;
    }
    if (mode == "fds" && argc >= 3) {
        std::string list;
        DIR *dir = opendir("/proc/self/fd");
        // Listing the directory opens a descriptor of its own, which was not inherited and is left
        // out below.
        const int own = dirfd(dir);
        while (dirent *e = readdir(dir)) {
            if (e->d_name[0] == '.' || std::atoi(e->d_name) == own)
                continue;
            char target[4096] = {};
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            // readlink adds no terminator, so the text is built from the returned length.
            const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            list += std::string(e->d_name) + " " + (n > 0 ? std::string(target, n) : "?") + "\n";
        }
        closedir(dir);
        // Written last, through a descriptor opened after the listing.
        std::ofstream out(args[2], std::ios::binary);
        out << list;
        return 0;
    }
    if (mode == "exit" && argc >= 3)
        return std::atoi(argv[2]);
    if (mode == "stderr" && argc >= 4) {
        std::fputs(argv[2], stderr);
        return std::atoi(argv[3]);
    }
    if (mode == "signal") {
        // An ignored signal stays ignored across exec; restoring the default makes raise end the
        // process.
        std::signal(SIGUSR1, SIG_DFL);
        raise(SIGUSR1);
        return 0;
    }
    if (mode == "tree" && argc >= 3) {
        // The child records its pid and outlives a parent that is killed alone, so a test can
        // check that the whole tree was ended.
        const pid_t child = fork();
        if (child == 0) {
            append(argv[2], std::to_string(getpid()));
            sleepLong();
            _exit(0);
        }
        sleepLong();
        return 0;
    }
    return 64;
}
