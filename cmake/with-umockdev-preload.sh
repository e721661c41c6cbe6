#!/bin/sh
# Runs a program under umockdev's preload, so that a testbed it creates in its own process
# fakes the USB devices it sees. Sanitizer runtimes must accept not being loaded first.
LD_PRELOAD="libumockdev-preload.so.0${LD_PRELOAD:+:$LD_PRELOAD}"
ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LD_PRELOAD ASAN_OPTIONS
exec "$@"
