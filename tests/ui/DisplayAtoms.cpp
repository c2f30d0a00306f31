// A bare virtual display has no window manager, so atoms such as WM_STATE do not exist yet when the
// framework opens its display; it then asks the server for window properties under atom 0 and the
// server's BadAtom error ends the process at the first window a test shows (a popup menu, a component on
// the desktop). Before any test runs this opens a connection of its own, interns those atoms and keeps
// the connection for the life of the process, which also stops the server resetting (and forgetting
// them) each time a test's framework instance closes its display.
//
// libX11 is loaded at run time, as the framework itself loads it, so the tests link nothing more.

#include <dlfcn.h>
#include <initializer_list>

namespace
{
struct DisplayAtoms
{
    DisplayAtoms()
    {
        library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Flush = int (*) (void*);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));
        auto flush = reinterpret_cast<Flush> (dlsym (library, "XFlush"));
        if (open == nullptr || intern == nullptr || flush == nullptr)
            return;

        display = open (nullptr);
        if (display == nullptr)
            return;

        for (const char* name : { "WM_STATE", "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE" })
            intern (display, name, 0);
        flush (display);
    }

    // The connection stays open until the process ends; closing it here could reset the server under
    // another static object still using the display.
    void* library = nullptr;
    void* display = nullptr;
};

const DisplayAtoms atoms;
} // namespace
