// Starts a program and its anchor (an empty Qt window) alternately under the X server of
// $DISPLAY and prints, as medians over the runs, the time from exec until the server maps each
// one's window, and each one's peak memory (VmHWM) 1.5 s after that map. Every run's figures go
// to standard error, with the processor time each program had used when its window was mapped.
//
//   startup_bench <runs> <program> <anchor program>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSettleTime = std::chrono::milliseconds(1500);
constexpr auto kMapTimeLimit = std::chrono::seconds(20);

struct Sample {
    double mapMs;
    double cpuMs; // processor time of all its threads when the map was seen
    double peakMiB;
};

// The X server, watched for every window mapped on the root of its first screen.
class XServer {
public:
    XServer() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            throw std::runtime_error("cannot connect to the X server of $DISPLAY");
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        pidAtom_ = internAtom("_NET_WM_PID");
        xcb_flush(connection_);
    }
    ~XServer() { xcb_disconnect(connection_); }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // The moment the server reported the map of a window of the process pid; empty when none
    // came within the time limit.
    std::optional<Clock::time_point> waitForMap(pid_t pid) {
        const Clock::time_point deadline = Clock::now() + kMapTimeLimit;
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const Clock::time_point received = Clock::now();
                const bool ours = isMapOf(event, pid);
                std::free(event);
                if (ours) {
                    return received;
                }
            }
            if (xcb_connection_has_error(connection_)) {
                throw std::runtime_error("the X server closed the connection");
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&readable, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        }
        return std::nullopt;
    }

private:
    xcb_atom_t internAtom(const std::string& name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str());
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    bool isMapOf(const xcb_generic_event_t* event, pid_t pid) {
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
            return false;
        }
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        return !map->override_redirect && windowPid(map->window) == pid;
    }

    // The process that owns the window, as the window's _NET_WM_PID property tells.
    long windowPid(xcb_window_t window) {
        const auto cookie =
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        long pid = -1;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_atom_t pidAtom_;
};

// Starts the program with the bench's environment, its standard output discarded.
pid_t start(const std::string& program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

bool running(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

// The processor time that the process's threads have used so far, in ms: the figure that a
// loaded machine disturbs least.
double cpuMs(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    double nanoseconds = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        schedstat >> onCpu;
        nanoseconds += onCpu;
    }
    return nanoseconds / 1e6;
}

// The process's peak resident memory so far, in MiB.
double peakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    throw std::runtime_error("no VmHWM for process " + std::to_string(pid));
}

Sample measure(XServer& server, const std::string& program) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = start(program);
    const std::optional<Clock::time_point> mapped = server.waitForMap(pid);
    if (!mapped) {
        stop(pid);
        throw std::runtime_error(program + " mapped no window");
    }
    const double cpuAtMap = cpuMs(pid);
    std::this_thread::sleep_until(*mapped + kSettleTime);
    if (!running(pid)) {
        throw std::runtime_error(program + " ended before its memory was read");
    }
    const Sample sample{std::chrono::duration<double, std::milli>(*mapped - started).count(),
                        cpuAtMap, peakMiB(pid)};
    stop(pid);
    return sample;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void printFigure(const char* name, const char* unit, double ours, double anchor, double target) {
    std::printf("%s: %.1f %s, empty Qt window %.1f %s, target <= %.1fx, ratio %.2fx\n", name, ours,
                unit, anchor, unit, target, ours / anchor);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fprintf(stderr, "usage: startup_bench <runs> <program> <anchor program>\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    try {
        XServer server;
        std::vector<double> maps, anchorMaps, peaks, anchorPeaks;
        for (int run = 1; run <= runs; ++run) {
            const Sample ours = measure(server, argv[2]);
            const Sample anchor = measure(server, argv[3]);
            std::fprintf(stderr,
                         "run %d: %.1f ms (processor %.1f ms) %.1f MiB, empty Qt window %.1f ms "
                         "(processor %.1f ms) %.1f MiB\n",
                         run, ours.mapMs, ours.cpuMs, ours.peakMiB, anchor.mapMs, anchor.cpuMs,
                         anchor.peakMiB);
            maps.push_back(ours.mapMs);
            anchorMaps.push_back(anchor.mapMs);
            peaks.push_back(ours.peakMiB);
            anchorPeaks.push_back(anchor.peakMiB);
        }
        printFigure("startup-first-window", "ms", median(maps), median(anchorMaps), 1.5);
        printFigure("startup-peak-memory", "MiB", median(peaks), median(anchorPeaks), 1.4);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
