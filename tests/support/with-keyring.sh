#!/usr/bin/env bash
# Runs a command inside a private D-Bus session that has its own unlocked
# gnome-keyring (secret service only), then cleans up.
#
#   tests/support/with-keyring.sh ctest --test-dir build -j8
#   tests/support/with-keyring.sh --keep DIR build/src/taskapp ...
#
# The keyring lives in a throwaway folder (its own HOME and XDG folders for
# the daemon only), so the user's real keyring is never touched, and its
# password is random for each run. With --keep DIR the keyring lives in DIR
# instead and outlasts the run: its random password is made once and kept
# beside it in DIR/password (0600, the folder 0700), so what one run stores
# the next one finds. The command itself keeps the caller's environment,
# plus DBUS_SESSION_BUS_ADDRESS of the private session and
# TASKAPP_TEST_KEYRING=1. The command's exit status is this script's.
set -euo pipefail

keep=""
if [ "${1:-}" = "--keep" ]; then
    keep="${2:?--keep needs a folder}"
    shift 2
fi
if [ "$#" -eq 0 ]; then
    echo "usage: $0 [--keep DIR] COMMAND [ARGS...]" >&2
    exit 2
fi
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "with-keyring: $tool is not installed" >&2
        exit 2
    fi
done

if [ -n "$keep" ]; then
    mkdir -p -m 700 "$keep"
    chmod 700 "$keep"
    keyring_home=$(cd "$keep" && pwd)
    if [ ! -s "$keyring_home/password" ]; then
        (umask 077; head -c 24 /dev/urandom | base64 > "$keyring_home/password")
    fi
else
    keyring_home=$(mktemp -d "${TMPDIR:-/tmp}/taskapp-keyring.XXXXXX")
    cleanup() { rm -rf "$keyring_home"; }
    trap cleanup EXIT
fi
for d in data config cache run; do
    mkdir -p -m 700 "$keyring_home/$d"
done

status=0
dbus-run-session -- bash -c '
    set -eu
    keyring_home=$1
    shift
    if [ -s "$keyring_home/password" ]; then
        password=$(cat "$keyring_home/password")
    else
        password=$(head -c 24 /dev/urandom | base64)
    fi
    # --unlock creates the "login" collection in an empty folder with this
    # password and makes it the default (or unlocks the one kept from an
    # earlier run), so writes need no prompt.
    printf "%s" "$password" | env \
        HOME="$keyring_home" \
        XDG_DATA_HOME="$keyring_home/data" \
        XDG_CONFIG_HOME="$keyring_home/config" \
        XDG_CACHE_HOME="$keyring_home/cache" \
        XDG_RUNTIME_DIR="$keyring_home/run" \
        gnome-keyring-daemon --unlock --components=secrets >/dev/null
    unset password
    # Wait (at most 5 s) until the secret service owns its bus name.
    for _ in $(seq 100); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
               org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
               | grep -q "boolean true"; then
            break
        fi
        sleep 0.05
    done
    export TASKAPP_TEST_KEYRING=1
    "$@"
' with-keyring "$keyring_home" "$@" || status=$?
exit "$status"
