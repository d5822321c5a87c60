"""What every session of the end-to-end tools does with the processes it
starts: they die with the test, they are stopped politely then firmly, and a
session that fails half-way through starting closes what it had started."""

import ctypes
import signal
import subprocess

_PR_SET_PDEATHSIG = 1


def die_with_parent():
    """preexec_fn for Popen: a test killed outright (ctest's timeout) takes the
    process with it instead of leaving it running."""
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    except OSError:
        pass


def stop_process(process, grace=5):
    """Ends a process: SIGTERM, then SIGKILL if it is still there after `grace`
    seconds. Does nothing to one that has already ended."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class StartOrClose:
    """Context manager for a session: __enter__ runs _start(), and closes what
    it had started when _start() fails; __exit__ closes."""

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        raise NotImplementedError

    def close(self):
        raise NotImplementedError
