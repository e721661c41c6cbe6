#include "python_errors.h"

#include <exception>
#include <utility>

#include "script_errors.h"

namespace py = pybind11;

namespace t9l53::script {
namespace {

// The classes, made once with the module and alive as long as the interpreter.
struct ErrorClasses {
    PyObject* error = nullptr;
    PyObject* adapter = nullptr;
    PyObject* notResponding = nullptr;
    PyObject* dumpFile = nullptr;
    PyObject* verify = nullptr;
    PyObject* interrupted = nullptr;
};
ErrorClasses classes;

PyObject* NewClass(py::module_& module, const char* name, const char* doc, PyObject* base) {
    const std::string qualified = "t9l53." + std::string(name);
    PyObject* made = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (made == nullptr) {
        throw py::error_already_set();
    }
    module.add_object(name, py::handle(made));
    return made;
}

// Raises an instance of `type` with the message and the attributes given.
void Raise(PyObject* type, const char* message,
           std::initializer_list<std::pair<const char*, py::object>> attributes) {
    py::object instance = py::reinterpret_borrow<py::object>(type)(message);
    for (const auto& [name, value] : attributes) {
        instance.attr(name) = value;
    }
    PyErr_SetObject(type, instance.ptr());
}

}  // namespace

void RegisterErrors(py::module_& module) {
    classes.error =
        NewClass(module, "Error", "Anything the camera or its link refused or could not do.",
                 PyExc_RuntimeError);
    classes.adapter =
        NewClass(module, "AdapterError",
                 "The adapter or bus the settings name could not be opened.", classes.error);
    classes.notResponding =
        NewClass(module, "CameraNotResponding",
                 "The camera did not acknowledge an access. status: the access status (0x1000, or "
                 "0x1000 | the bridge's status).",
                 classes.error);
    classes.dumpFile = NewClass(module, "DumpFileError",
                                "A file that holds no dump, or cannot be opened or written. "
                                "file: its path; line: the first bad line (from 1), 0 when the "
                                "file as a whole failed.",
                                classes.error);
    classes.verify = NewClass(module, "VerifyError",
                              "The EEPROM read back other bytes than were written. chunk: the "
                              "first chunk that differs (0 to 63); backup: the backup saved "
                              "before the write.",
                              classes.error);
    // Not an Error: a stop the user asked for must pass an `except t9l53.Error`.
    classes.interrupted = NewClass(
        module, "Interrupted",
        "A sequence stopped by Ctrl-C (SIGINT) or SIGTERM at its next safe point. signal: the "
        "signal's number; chunks_written, chunks_read_back: the EEPROM chunks written and read "
        "back; backup: the EEPROM backup saved before the write (\"\" without one).",
        PyExc_KeyboardInterrupt);
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            std::rethrow_exception(thrown);
        } catch (const Interrupted& e) {
            const InterruptedWork& work = e.Work();
            Raise(classes.interrupted, e.what(),
                  {{"signal", py::int_(work.signal)},
                   {"chunks_written", py::int_(work.chunksWritten)},
                   {"chunks_read_back", py::int_(work.chunksReadBack)},
                   {"backup", py::str(work.backup)}});
        } catch (const AdapterError& e) {
            Raise(classes.adapter, e.what(), {});
        } catch (const CameraNotResponding& e) {
            Raise(classes.notResponding, e.what(), {{"status", py::int_(e.Status())}});
        } catch (const DumpFileError& e) {
            Raise(classes.dumpFile, e.what(),
                  {{"file", py::str(e.File())}, {"line", py::int_(e.Line())}});
        } catch (const VerifyError& e) {
            Raise(classes.verify, e.what(),
                  {{"chunk", py::int_(e.Chunk())}, {"backup", py::str(e.Backup())}});
        } catch (const Error& e) {
            Raise(classes.error, e.what(), {});
        }
    });
}

}  // namespace t9l53::script
