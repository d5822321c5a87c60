#pragma once

#include <string>
#include <sys/types.h>

// A virtual X server of our own for the length of a test run (Xvfb, found on
// PATH), so that tests which read the screen or move the pointer never touch
// the user's session and never wait for another run's server.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool running() const { return pid_ > 0 && !display_.empty(); }
    // ":N", also exported as DISPLAY while the server runs.
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string display_, error_;
};
