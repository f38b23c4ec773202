/*
 * Runs the settings editor as a local server for as long as the user needs it. RunEdit binds the
 * port, prints the address with its token, starts a browser unless told not to, and then blocks in
 * Serve. A second thread watches for a signal or the page's Quit and stops the server, which lets
 * Serve return and the cleanup run.
 */
#include "edit_command.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "base/tool_error.h"
#include "editor_api.h"
#include "editor_platform.h"
#include "editor_server.h"
#include "request_guard.h"

namespace pdfsettings_tool {
namespace {

// The one thing the signal handler touches; volatile sig_atomic_t is the type the language lets a
// handler write.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
    interrupted = 1;
}

}  // namespace

CLI::App* AddEditCommand(CLI::App& app, EditOptions& options) {
    auto* command = app.add_subcommand(
        "edit", "Edit settings in the browser, served from this machine's loopback address");
    command->add_option("FILE", options.file,
                        "A settings file, or the name of an installed setting, to open first");
    command->add_flag("--no-browser", options.noBrowser,
                      "Print the address without opening a browser");
    command->add_option("--port", options.port, "The port to answer on (a free one by default)")
        ->check(CLI::Range(0, 65535))
        ->option_text("N");
    return command;
}

int RunEdit(Session& session, const EditOptions& options) {
    // The server refers to the API object, so the API is declared first and destroyed last.
    EditorApi api(session, options.file);
    EditorServer server(api);
    server.Bind(options.port);
    const std::string address = server.Guard().Origin() + "/?token=" + server.Guard().Token();
    std::cout << "pdfsettings: the editor answers at " << address << "\n"
              << "pdfsettings: Ctrl-C or the page's Quit stops it\n";
    // Serve blocks from here on; without the flush the address could sit in a buffer when output
    // goes to a pipe.
    std::cout.flush();
    BrowserLaunch browser;
    if (!options.noBrowser && !browser.Open(address)) {
        std::cerr << "pdfsettings: no browser could be started; open the address above\n";
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    // A signal handler may only set a flag; this thread turns it into a stop.
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done) {
            if (interrupted != 0 || server.QuitRequested()) {
                server.Stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const bool served = server.Serve();
    // Serve may also return by itself; without this flag the watcher would loop on and join would
    // not return. The join is needed because destroying a running std::thread ends the program.
    done = true;
    watcher.join();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    if (!served) throw ToolError("the editor's server stopped on a failure");
    std::cout << "pdfsettings: the editor stopped\n";
    return 0;
}

}  // namespace pdfsettings_tool
