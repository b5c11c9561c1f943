#!/usr/bin/env bash
# Sets everything up, builds, and starts the game on its embedded services.
# Opens a window when a display is available; otherwise says so and runs headless.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
exec "$root/build/bin/arena" "$@"
