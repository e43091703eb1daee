#pragma once

// The toolkit's threads are detached system threads: the toolkit takes one for joined as soon as
// its run is over (the thread pool's and the display connection's when the application object
// goes, the session bus's only when the toolkit's own statics are destroyed at exit), while the
// system thread still frees the toolkit's data of it. The leak check of a sanitized build, which
// comes after every destructor of the exit, takes that data for leaked when it looks in between.

namespace platform {

// Makes the process's exit wait, after every destructor it runs and before the leak check, until
// each thread started since the executable's static objects were made has left the process. Their
// owners have joined them all by then (the toolkit's statics and the program's are among those
// destructors), so the wait is a few milliseconds; a second at most, so that a thread nobody ends
// never hangs an exit. May be called at any time; a child forked from the process does not wait.
void LetThreadsLeaveBeforeExit();

}  // namespace platform
