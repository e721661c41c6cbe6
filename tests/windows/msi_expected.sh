# What the installer holds; sourced by check_msi.sh and msi_under_wine.sh.

# Fixed for good: a newer package finds the installed one by it.
upgrade_code='{6E10D6A9-78B4-4A53-AAA1-9DB608D8427D}'

# msi_files WITH_WINDOW: the installed files, relative to the program folder, sorted.
msi_files() {
  {
    printf '%s\n' t9l53ctl.exe busbridge.dll README.txt LICENSE.txt drivers/t9l53-winusb.inf \
      include/busbridge.h lib/libbusbridge.dll.a lib/busbridge.def examples/read_firmware.c
    if [ "$1" = yes ]; then
      echo quorin_gui_T9L53.exe
    fi
  } | LC_ALL=C sort
}
