// The Python module t9l53: the camera core for test stations and scripts. Every call that
// reaches the bus runs without the interpreter lock, so cameras in several threads go at once.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>

#include "access_cause.h"
#include "python_errors.h"
#include "script_camera.h"

namespace py = pybind11;
using t9l53::script::CameraIdentity;
using t9l53::script::CameraPlace;
using t9l53::script::ScriptCamera;

namespace {

constexpr double kMaxWaitSeconds = 3600;

constexpr const char* kModuleDoc = R"(Control T9L53 cameras from Python.

    import t9l53
    t9l53.set_wait_scale(0)          # an emulated camera restarts at once
    with t9l53.Camera(dongle="I2CDEV", bus=3) as cam:
        cam["Brightness"] = 0x40
        print(cam.info()["serial"], cam["Brightness"])

Each Camera has its own link, parameter table and bus log: several cameras, each on its own
adapter or bus, work in one process (and in several threads). Failures raise t9l53.Error or
one of its subclasses, with the cause in words.)";

constexpr const char* kCameraDoc = R"(One T9L53 camera on its own link.

Camera(settings="settings.cfg") reads a settings file as the window does; or give the settings
as keywords: Camera(dongle="I2CDEV", bus=3, address=0x70, speed=100000). dongle is a settings
file keyword (I2CKESTRONEL, I2CBIRD, I2CFT4222, I2CKESTRONEL_NG, I2CDEV); bus a number or a
/dev path; address the 8-bit form. Connecting opens the adapter: AdapterError when it cannot.

wait=SECONDS (0 to 3600) waits for a camera just plugged in or powered up: it tries every 0.2 s
until the adapter is there and the camera answers (its firmware version is read), as t9l53ctl
--wait-for-camera does. When the time is up, AdapterError or CameraNotResponding says what the
last try found. Ctrl-C ends the wait.

A cable pulled out makes every call fail with AdapterError ("adapter unplugged: ..."); once it
is plugged in again, reconnect(timeout=SECONDS) opens it afresh and the next call works.

Use it as a context manager (the link is closed at the end) or call close().)";

// `with cam.trace(path):` the camera's bus log for the block.
class TraceScope {
  public:
    TraceScope(ScriptCamera& camera, std::string path) : camera_(camera), path_(std::move(path)) {}
    void Enter() {
        py::gil_scoped_release release;
        camera_.StartTrace(path_);
    }
    void Exit() {
        py::gil_scoped_release release;
        camera_.StopTrace();
    }

  private:
    ScriptCamera& camera_;
    std::string path_;
};

std::string TypeName(const py::handle& value) {
    return py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>();
}

bool IsPathLike(const py::handle& value) {
    return py::isinstance<py::str>(value) ||
           py::isinstance(value, py::module_::import("os").attr("PathLike"));
}

// A file's path as Python's own file functions take it: str or os.PathLike, nothing else (None
// included), and no NUL, which would cut the path short where the system reads it.
std::string PathArgument(const py::handle& value, const char* name) {
    if (!IsPathLike(value)) {
        throw py::type_error(std::string(name) + " must be str or os.PathLike, not " +
                             TypeName(value));
    }
    const py::object path = py::module_::import("os").attr("fspath")(value);
    if (!py::isinstance<py::str>(path)) {
        throw py::type_error(std::string(name) + " must name the file as str, not " +
                             TypeName(path));
    }
    std::string text = path.cast<std::string>();
    if (text.find('\0') != std::string::npos) {
        throw py::value_error(std::string(name) + " holds a NUL character");
    }
    return text;
}

std::optional<std::string> PathOrNone(const py::object& value, const char* name) {
    if (value.is_none()) {
        return std::nullopt;
    }
    return PathArgument(value, name);
}

// A bus by its number or its node.
std::optional<std::string> BusArgument(const py::object& bus) {
    if (bus.is_none()) {
        return std::nullopt;
    }
    if (py::isinstance<py::int_>(bus) && !py::isinstance<py::bool_>(bus)) {
        return py::str(bus).cast<std::string>();
    }
    if (!IsPathLike(bus)) {
        throw py::type_error("bus must be a number, str or os.PathLike, not " + TypeName(bus));
    }
    return PathArgument(bus, "bus");
}

// wait= and timeout=: seconds, as t9l53ctl --wait-for-camera takes them (0 to 3600).
std::optional<double> WaitArgument(const py::object& wait, const char* name = "wait") {
    if (wait.is_none()) {
        return std::nullopt;
    }
    if (py::isinstance<py::bool_>(wait) ||
        !(py::isinstance<py::int_>(wait) || py::isinstance<py::float_>(wait))) {
        throw py::type_error(std::string(name) + " must be a number of seconds, not " +
                             TypeName(wait));
    }
    const double seconds = wait.cast<double>();
    if (!(seconds >= 0 && seconds <= kMaxWaitSeconds)) {
        throw py::value_error(std::string(name) + " must be 0 to 3600 seconds, not " +
                              py::repr(wait).cast<std::string>());
    }
    return seconds;
}

// Between the tries of a wait: Ctrl-C (or a signal handler that raises) ends it.
void CheckSignals() {
    py::gil_scoped_acquire acquire;
    if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
    }
}

std::unique_ptr<ScriptCamera> OpenCamera(const py::object& settings,
                                         const std::optional<std::string>& dongle,
                                         const py::object& bus, std::optional<unsigned> address,
                                         std::optional<std::int32_t> speed,
                                         const py::object& wait) {
    const std::optional<double> seconds = WaitArgument(wait);
    CameraPlace place;
    place.settings = PathOrNone(settings, "settings");
    place.dongle = dongle;
    place.bus = BusArgument(bus);
    place.address = address;
    place.speed = speed;
    py::gil_scoped_release release;
    return std::make_unique<ScriptCamera>(place, seconds, CheckSignals);
}

py::dict IdentityDict(const CameraIdentity& identity) {
    py::dict info;
    info["firmware"] = identity.firmware;
    info["type"] = identity.type;
    info["frame_rate"] = identity.frameRate;
    info["serial"] = identity.serial;
    info["adapter"] = identity.adapter;
    info["address"] = identity.address;
    return info;
}

template <typename Result, typename... Args>
auto WithoutLock(Result (ScriptCamera::*method)(Args...)) {
    return [method](ScriptCamera& camera, Args... args) {
        py::gil_scoped_release release;
        return (camera.*method)(args...);
    };
}

// The same for what only looks: it too waits for the camera's lock while a sequence runs.
template <typename Result>
auto WithoutLock(Result (ScriptCamera::*method)() const) {
    return [method](const ScriptCamera& camera) {
        py::gil_scoped_release release;
        return (camera.*method)();
    };
}

// A method whose first argument is a file: str or any os.PathLike.
template <typename Result, typename... Rest>
auto WithPath(Result (ScriptCamera::*method)(const std::string&, Rest...)) {
    return [method](ScriptCamera& camera, const py::object& path, Rest... rest) {
        const std::string file = PathArgument(path, "path");
        py::gil_scoped_release release;
        return (camera.*method)(file, rest...);
    };
}

py::dict NamedValues(const std::vector<std::pair<std::string, std::uint8_t>>& rows) {
    py::dict values;
    for (const auto& [name, value] : rows) {
        values[py::str(name)] = value;
    }
    return values;
}

// Unknown parameter names are a KeyError, as for any mapping.
template <typename Call>
auto ByName(Call call) {
    try {
        return call();
    } catch (const std::out_of_range& unknown) {
        throw py::key_error(unknown.what());
    }
}

}  // namespace

PYBIND11_MODULE(t9l53, module) {
    module.doc() = kModuleDoc;
    t9l53::SetCauseFrontEnd(t9l53::FrontEnd::Python);
    t9l53::script::RegisterErrors(module);
    module.attr("Difference") = py::module_::import("collections")
                                    .attr("namedtuple")("Difference", "where name camera file");
    module.attr("Difference").attr("__doc__") =
        "One place where the camera and a file differ (Camera.compare): where is the register "
        "or EEPROM address, name the row's name (or \"page 0xA2 byte 0x15\"), camera and file "
        "the two values.";
    module.attr("Difference").attr("__module__") = "t9l53";

    py::class_<TraceScope>(module, "Trace", "The camera's bus log for a with block.")
        .def("__enter__",
             [](TraceScope& scope) -> TraceScope& {
                 scope.Enter();
                 return scope;
             })
        .def("__exit__", [](TraceScope& scope, const py::args&) {
            scope.Exit();
            return false;
        });

    py::class_<ScriptCamera>(module, "Camera", kCameraDoc)
        .def(py::init(&OpenCamera), py::arg("settings") = py::none(), py::kw_only(),
             py::arg("dongle") = py::none(), py::arg("bus") = py::none(),
             py::arg("address") = py::none(), py::arg("speed") = py::none(),
             py::arg("wait") = py::none())
        .def(
            "__enter__", [](ScriptCamera& camera) -> ScriptCamera& { return camera; },
            py::return_value_policy::reference)
        .def("__exit__",
             [](ScriptCamera& camera, const py::args&) {
                 py::gil_scoped_release release;
                 camera.Close();
                 return false;
             })
        .def(
            "reconnect",
            [](ScriptCamera& camera, const py::object& timeout) {
                const std::optional<double> seconds = WaitArgument(timeout, "timeout");
                py::gil_scoped_release release;
                camera.Reconnect(seconds, CheckSignals);
            },
            py::kw_only(), py::arg("timeout") = py::none(),
            "Open the adapter afresh with the settings in force, after it was unplugged (every "
            "call then fails with AdapterError, \"adapter unplugged: ...\") or the camera was "
            "powered down, and check that the camera answers (its firmware version is read): "
            "AdapterError when the adapter is not there, CameraNotResponding when the camera "
            "does not answer. timeout=SECONDS (0 to 3600) tries every 0.2 s until both are "
            "there, as wait= does; Ctrl-C ends the wait. Nothing else is read again: a camera "
            "that restarted holds its stored settings.")
        .def("close", WithoutLock(&ScriptCamera::Close),
             "Close the link; the camera can do nothing more.")
        .def_property_readonly("closed", WithoutLock(&ScriptCamera::Closed))
        .def_property_readonly("dongle", WithoutLock(&ScriptCamera::Dongle),
                               "The adapter kind's settings keyword (\"I2CDEV\", ...).")
        .def_property_readonly("bus", WithoutLock(&ScriptCamera::Bus),
                               "The Linux I2C bus's node (\"/dev/i2c-3\"); \"\" for other kinds.")
        .def_property_readonly("address", WithoutLock(&ScriptCamera::Address),
                               "The camera's I2C address, 8-bit form.")
        .def_property_readonly("speed", WithoutLock(&ScriptCamera::Speed),
                               "The bus speed set, bit/s.")
        .def(
            "info",
            [](ScriptCamera& camera) {
                CameraIdentity identity;
                {
                    py::gil_scoped_release release;
                    identity = camera.Info();
                }
                return IdentityDict(identity);
            },
            "Read the camera's identity as the window's info panel shows it: a dict of "
            "firmware (\"1.23\"), type (\"AHD 30fps\"), frame_rate (\"30 Hz\"), serial "
            "(\"0x...\"), adapter and address.")
        .def(
            "__getitem__",
            [](ScriptCamera& camera, const std::string& name) {
                return ByName([&] { return WithoutLock(&ScriptCamera::Get)(camera, name); });
            },
            py::arg("name"),
            "cam[\"Brightness\"]: read the parameter's register from the camera. Names as "
            "t9l53ctl takes them (any case), or a register number as text (\"0x00\").")
        .def(
            "__setitem__",
            [](ScriptCamera& camera, const std::string& name, std::int64_t value) {
                ByName([&] { WithoutLock (&ScriptCamera::Set)(camera, name, value, false); });
            },
            py::arg("name"), py::arg("value"),
            "cam[\"Brightness\"] = 0x40: write the parameter; ValueError above its maximum, and "
            "for the command register and the identity rows (see set).")
        .def(
            "set",
            [](ScriptCamera& camera, const std::string& name, std::int64_t value, bool force) {
                ByName([&] { WithoutLock (&ScriptCamera::Set)(camera, name, value, force); });
            },
            py::arg("name"), py::arg("value"), py::kw_only(), py::arg("force") = false,
            "Write the parameter as t9l53ctl set does: ValueError above its maximum, and for the "
            "maintenance command register and the identity rows unless force=True (a forced "
            "command code runs as that command, with its waits).")
        .def("read_register", WithoutLock(&ScriptCamera::ReadRegister), py::arg("register"),
             "Read any control register (0x00 to 0xFF).")
        .def("write_register", WithoutLock(&ScriptCamera::WriteRegister), py::arg("register"),
             py::arg("value"), py::kw_only(), py::arg("force") = false,
             "Write any control register (0x00 to 0xFF) with a byte; the command register and "
             "the identity registers only with force=True, as set.")
        .def(
            "dump",
            [](ScriptCamera& camera) {
                return NamedValues(WithoutLock(&ScriptCamera::Dump)(camera));
            },
            "Read every row of the parameter table from the camera: {name: value} in table "
            "order.")
        .def("refresh", WithoutLock(&ScriptCamera::Refresh),
             "Read every row of the parameter table from the camera again.")
        .def("save_eeprom", WithPath(&ScriptCamera::SaveEeprom), py::arg("path"),
             "Save the 1024-byte EEPROM to a dump file; the file is replaced only once the "
             "whole EEPROM is read.")
        .def("write_eeprom", WithPath(&ScriptCamera::WriteEeprom), py::arg("path"), py::kw_only(),
             py::arg("backup") = true, py::arg("verify") = true,
             "Write a dump file into the EEPROM: the file is checked (DumpFileError names its "
             "first bad line; a register file, page 0 only, is refused), the EEPROM backed up, "
             "written chunk by chunk and read back (VerifyError). Returns the backup's path "
             "(\"\" with backup=False). Ctrl-C or SIGTERM stops it after the chunk in flight "
             "and raises t9l53.Interrupted, which says how far it got and names the backup.")
        .def("save_registers", WithPath(&ScriptCamera::SaveRegisters), py::arg("path"),
             "Save registers 0x00 to 0xFF to a register dump file.")
        .def(
            "load_registers",
            [](ScriptCamera& camera, const py::object& path) {
                return NamedValues(WithPath(&ScriptCamera::LoadRegisters)(camera, path));
            },
            py::arg("path"),
            "Write a register file back into every register that has a control, in table "
            "order; the file and every value are checked before the first write. Returns the "
            "rows written: {name: value}.")
        .def(
            "compare",
            [](ScriptCamera& camera, const py::object& path) {
                const auto differences = WithPath(&ScriptCamera::Compare)(camera, path);
                const py::object difference = py::module_::import("t9l53").attr("Difference");
                py::list result;
                for (const t9l53::CompareDifference& row : differences) {
                    result.append(difference(row.where, row.name, row.cameraValue, row.fileValue));
                }
                return result;
            },
            py::arg("path"),
            "Compare the camera with a register file or an EEPROM dump (told apart by the "
            "file's form); reads only. Returns the differences in register or address order, "
            "each a Difference(where, name, camera, file): where is the register (register "
            "file) or the EEPROM address (EEPROM dump); [] when the camera matches the file. "
            "DumpFileError for a file that cannot be read or holds no dump.")
        .def(
            "push_to_white",
            [](ScriptCamera& camera, const std::string& kind) {
                std::string trouble;
                const auto gains = WithoutLock(&ScriptCamera::PushToWhite)(camera, kind, trouble);
                // The gains are the camera's, but a step before them failed: said, not raised.
                if (!trouble.empty() &&
                    PyErr_WarnEx(PyExc_RuntimeWarning, trouble.c_str(), 1) != 0) {
                    throw py::error_already_set();
                }
                py::dict result;
                result["red"] = gains[0];
                result["green"] = gains[1];
                result["blue"] = gains[2];
                return result;
            },
            py::arg("kind") = "auto",
            "Push to White, \"auto\" (the camera measures, up to about 10 s) or \"manual\": the "
            "gains the camera found are written into the gain registers and returned as "
            "{\"red\", \"green\", \"blue\"} (9 bits each). A start, clear or poll of the "
            "mode that failed on the way gives a RuntimeWarning saying what the camera took.")
        .def("command", WithoutLock(&ScriptCamera::Command), py::arg("name"),
             "Give a maintenance command by its t9l53ctl name (see t9l53.COMMANDS), with the "
             "waits the camera needs. Returns its notice (\"\" for none).")
        .def(
            "trace",
            [](ScriptCamera& camera, const py::object& path) {
                return TraceScope(camera, PathArgument(path, "path"));
            },
            py::arg("path"), py::keep_alive<0, 1>(),
            "with cam.trace(path): append every bus access of the block to path, one line "
            "each (\"W 70 30 00 40\", \"R 70 31 00 : 40\").")
        .def("__repr__", [](const ScriptCamera& camera) {
            std::string dongle;
            std::string bus;
            unsigned address = 0;
            {
                py::gil_scoped_release release;
                dongle = camera.Dongle();
                bus = camera.Bus();
                address = camera.Address();
            }
            return "<t9l53.Camera " + dongle + (bus.empty() ? "" : " " + bus) + " at " +
                   py::str("0x{:02X}").format(address).cast<std::string>() + ">";
        });

    module.def("set_wait_scale", &t9l53::script::SetWaitScale, py::arg("scale"),
               "Multiply the pauses the camera is given after maintenance commands and EEPROM "
               "writes (0 skips them, for emulated cameras). Returns the factor replaced.");
    module.attr("COMMANDS") = py::tuple(py::cast(t9l53::script::CommandNames()));
}
