#!/usr/bin/env bash
# Figures of the browser version, for this build's page and any pages given beside it (other
# builds, measured side by side in the same run): the size of kelvanor.html (raw and gzip -9,
# and what a browser must have of it before the first picture: all but the machine data
# reader at its end); in headless Chromium (tools/measure-web-page.js, medians of rounds that
# measure every page in turn) the time from navigation start to the first picture on the shown
# canvas from file:// and over a 1.6 Mbit/s link served gzip, and the CPU of all of Chromium's
# processes during the DC machine's animation at a laptop's and a phone's size, against a page
# that only puts 640 x 480 rows every frame; then for this build alone the page's CPU
# (Chromium's TaskDuration) over 10 s at a key wait, the animation's presents per second
# against the display's refreshes, and one load-step run in the page and in the native window
# (under Xvfb) against the integration alone (the Node.js and native runners, which keep
# program time and so skip the animation's waits).
# Usage: tools/measure-web.sh [BUILD-WEB [NATIVE-HEADLESS [NAME=PAGE.html ...]]]
#        (defaults build-web and build/kelvanor-headless; KV_ROUNDS rounds, default 7;
#        puppeteer-core from tests/web's lock file is installed into a temporary folder when no
#        installed copy is found). Example, beside the page of an older commit:
#        git worktree add /tmp/old OLD && (cd /tmp/old && tools/setup.sh web)
#        tools/measure-web.sh build-web build/kelvanor-headless old=/tmp/old/build-web/kelvanor.html
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
web=$(realpath "${1:-$here/build-web}")
native=$(realpath "${2:-$here/build/kelvanor-headless}")
shift $(( $# < 2 ? $# : 2 ))
page="$web/kelvanor.html"
[ -f "$page" ] || { echo "measure-web: no $page (tools/setup.sh web builds it)" >&2; exit 2; }
pages=("this=$page")
for other in "$@"; do
    [ -f "${other#*=}" ] || { echo "measure-web: no page ${other#*=}" >&2; exit 2; }
    pages+=("${other%%=*}=$(realpath "${other#*=}")")
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

modules=""
for dir in "$here/tests/web/node_modules" "$here/build-test/tests/web/npm/node_modules" \
           "$here/build/tests/web/npm/node_modules"; do
    if [ -d "$dir/puppeteer-core" ]; then modules="$dir"; break; fi
done
if [ -z "$modules" ]; then
    cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$work/"
    npm ci --no-audit --no-fund --prefix "$work" >/dev/null
    modules="$work/node_modules"
fi

for entry in "${pages[@]}"; do
    file="${entry#*=}"
    raw=$(stat -c %s "$file")
    gz=$(gzip -9c "$file" | wc -c)
    # The machine data reader stands at the end; the first picture waits for what comes before.
    before=$(grep -ob 'id="kelvanor-reader"' "$file" | head -n 1 | cut -d: -f1 || true)
    first=""
    if [ -n "$before" ]; then
        first=$(head -c "$before" "$file" | gzip -9c | wc -c)
        first=$(printf ', %d bytes gzip -9 before the data reader' "$first")
    fi
    printf '%-6s kelvanor.html: %d bytes raw, %d bytes gzip -9%s\n' "${entry%%=*}" "$raw" "$gz" \
        "$first"
done

KV_COMMON="$here/tests/web/common.js" NODE_PATH="$modules" \
    node "$here/tools/measure-web-page.js" --rounds "${KV_ROUNDS:-7}" "${pages[@]}"

cd "$here/data"
# Four runs less none, over four: one run's integration and drawing without start-up.
wall_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
for runner in "node $web/kelvanor-headless.js" "$native"; do
    # shellcheck disable=SC2086 # the runner is a command with its arguments
    none=$(wall_ms $runner '4131')
    # shellcheck disable=SC2086
    four=$(wall_ms $runner '4131++++')
    name="native"
    case "$runner" in node*) name="WebAssembly in Node.js" ;; esac
    echo "load step, one run without the animation waits ($name): $(( (four - none) / 4 )) ms"
done

# The same run in the native window under a private Xvfb: from typing "+" until the program's
# CPU time stops growing (it then waits for the next key); 10 ms clock ticks, so roughly.
window_program="$(dirname "$native")/kelvanor"
if [ -x "$window_program" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    while [ ! -s "$work/display" ]; do sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
    "$window_program" >/dev/null 2>&1 &
    window_pid=$!
    sleep 2
    xdotool search --sync --name '^Kelvanor$' windowfocus --sync >/dev/null
    xdotool type --delay 200 4131
    sleep 2
    ticks() { sed 's/^.*) //' "/proc/$window_pid/stat" | awk '{ print $12 + $13 }'; }
    start=$(date +%s%N)
    xdotool type +
    last=$(ticks)
    changed=$(date +%s%N)
    while [ $(( $(date +%s%N) - changed )) -lt 700000000 ]; do
        sleep 0.02
        now=$(ticks)
        if [ "$now" != "$last" ]; then last=$now; changed=$(date +%s%N); fi
    done
    echo "load step, one run in the native window (animated): about $(( (changed - start) / 1000000 )) ms"
    kill "$window_pid" "$xvfb_pid" 2>/dev/null || true
    unset DISPLAY
fi

cat >"$work/measure.js" <<'JS'
'use strict';
const common = require(process.env.KV_COMMON);
const pagePath = process.env.KV_PAGE;

async function taskSeconds(page) {
  const metrics = await page.metrics();
  return metrics.TaskDuration;
}

(async () => {
  const browser = await common.launch();
  try {
    const page = await browser.newPage();
    await common.openIdle(page, pagePath, '');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    let before = await taskSeconds(page);
    await new Promise((resolve) => setTimeout(resolve, 10000));
    let after = await taskSeconds(page);
    console.log('CPU over 10 s at the main menu\'s key wait: ' +
      ((after - before) / 10 * 100).toFixed(3) + ' % of one core');

    await common.openIdle(page, pagePath, '11');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    before = await taskSeconds(page);
    const counted = await page.evaluate(() => new Promise((resolve) => {
      const start = window.kelvanorPage.frames;
      let refreshes = 0;
      const begin = performance.now();
      function tick() {
        ++refreshes;
        if (performance.now() - begin < 10000) {
          requestAnimationFrame(tick);
        } else {
          resolve({ presents: window.kelvanorPage.frames - start, refreshes,
            seconds: (performance.now() - begin) / 1000 });
        }
      }
      requestAnimationFrame(tick);
    }));
    after = await taskSeconds(page);
    console.log('DC machine over 10 s: ' + (counted.presents / counted.seconds).toFixed(1) +
      ' presents/s at ' + (counted.refreshes / counted.seconds).toFixed(1) +
      ' display refreshes/s; the page\'s own CPU (TaskDuration) ' +
      ((after - before) / counted.seconds * 100).toFixed(1) + ' % of one core');

    const runs = [];
    for (let i = 0; i < 3; ++i) {
      await common.openIdle(page, pagePath, '4131');
      const start = Date.now();
      await page.keyboard.press('+');
      await new Promise((resolve) => setTimeout(resolve, 50));
      await common.waitIdle(page);
      runs.push(Date.now() - start);
    }
    console.log('load step, one run in the page (animated): ' + runs.join(', ') + ' ms');
  } finally {
    await browser.close();
  }
})().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
JS
KV_COMMON="$here/tests/web/common.js" KV_PAGE="$page" NODE_PATH="$modules" node "$work/measure.js"
