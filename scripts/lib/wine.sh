# Wine for the Windows builds' tests, sourced by scripts/test-win32 and scripts/test-windows.

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

# wine_prefix PREFIX DRIVER: uses (and creates, the first time) the Wine prefix PREFIX, whose
# windows go to DRIVER, set when the prefix is created: "null" (no display at all) or "x11"
# (the display in $DISPLAY).
wine_prefix() {
    export WINEPREFIX="$1"
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        echo "wine: creating the prefix $WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$2" /f >/dev/null 2>&1
        wineserver -w
    fi
}

# Starts one persistent Wine server and Wine's background processes (services, the desktop)
# for the whole run: started by a test, they would outlive it and hold its output open,
# keeping ctest waiting. Stopped when the script exits.
wine_session() {
    wineserver -p >/dev/null 2>&1
    trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
    wine cmd /c exit >/dev/null 2>&1
    wine explorer.exe /desktop >/dev/null 2>&1 &
    for _ in $(seq 50); do
        pgrep -f 'explorer.exe /desktop' >/dev/null && break
        sleep 0.2
    done
}
