#!/usr/bin/python3
"""The web build in a real browser: headless Chromium drawing through
SwiftShader, driven by WebDriver, against the native program.

1. Frames: for one time in every scene, the page's capture (?capture=T) must
   match the native program's capture of the same time (--capture, same
   frame rate and size) within a mean absolute difference of 3 levels per
   channel. The two rasterisers differ a little in how they round colours
   and cover pixels at triangle edges; a wrong shader, texture, state or
   clock moves whole areas and the mean far past that.
2. Failures are said at once: without WebGL 2 the page says so before it
   downloads anything; a data package or music that is missing (404), cut
   off twice or short is said within 2 s, and nothing plays; one that is
   cut off once is downloaded again; without JavaScript the page says so.
3. The form: its choices stand from the first moment, its parts are named,
   and it fits a phone's 360 px.
4. Playing: the page downloads its data, shows the set-up form, and a click
   on Start shows the loading screen filling over many frames, then the
   intro with the music heard in step with the picture. Alt+Enter switches
   to full screen at the first press; the full-screen button shows while
   the mouse moves and hides with the pointer; after 10 s on another page
   Back brings the demo back with the music still in step. Escape returns
   to the form, and Start plays again without a new download, as the end
   of the demo does. At 10 Mbit/s Start waits only for the data and the
   music's first seconds; the rest of the music takes over in step, on the
   same samples.
5. For the record (not a pass or fail): the download size, the times from
   navigation to Start enabled and from Start to the loading screen and to
   the first intro frame, the memory, and the frame rate of each scene at
   640x480 in headless Chromium.

usage: browser_test.py --web build-web --native build/quillmara
"""
import argparse
import base64
import functools
import http.server
import os
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

# One time in every scene (seconds; multiples of 1 / FPS), with its name.
SCENE_TIMES = [
    (20.0, 'intro'), (46.0, 'title'), (80.0, 'vault'), (130.0, 'creature, chateau'),
    (180.0, 'logo and ghost'), (225.0, 'spheres'), (260.0, 'water'), (292.0, 'matrix'),
    (340.0, 'city scroller'), (420.0, 'end credits'),
]
FPS = 2
SIZE = (320, 240)
MAX_MEAN_DIFFERENCE = 3.0
SCENE_NAMES = {10: 'intro', 8: 'title', 6: 'vault', 3: 'creature, chateau', 12: 'logo and ghost',
               5: 'spheres', 7: 'water', 9: 'matrix', 2: 'city scroller', 11: 'end credits',
               1: 'quit'}
PAGE_FILES = ['index.html', 'favicon.png', 'quillmara.js', 'quillmara.wasm', 'quillmara.data',
              'quillmara-music.mp3']
# How far the heard music may stand from the demo clock (s).
MAX_MUSIC_OFFSET = 0.040
# How long a failure may take to be said (s).
MAX_FAILURE_DELAY = 2.0
# How long after the click on Start the loading screen may show (ms).
MAX_LOADING_SCREEN_DELAY = 100


def read_png_rgb(data):
    """8-bit RGB or RGBA PNG bytes -> (width, height, RGB bytes)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, width = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError('only 8-bit RGB or RGBA PNGs without interlace')
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        elif kind == b'IEND':
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(width * height * 3)
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rgb = line if channels == 3 else bytes(b for i, b in enumerate(line) if i % 4 != 3)
        out[y * width * 3:(y + 1) * width * 3] = rgb
        previous = line
    return width, height, bytes(out)


def mean_difference(a, b):
    return sum(abs(x - y) for x, y in zip(a, b)) / len(a)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the folder, notes every request, and breaks a file as the
    server's `fault` (file, kind) says: '404', 'cut' (every download stops
    after 1 MB), 'cut-once' (only the first) or 'short' (a whole file of half
    the size)."""

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split('?', 1)[0].lstrip('/')
        self.server.requests.append(path)
        fault = self.server.fault[1] if self.server.fault and self.server.fault[0] == path else None
        if path == 'away.html':
            self.send_bytes(b'<!doctype html><title>away</title><p>Elsewhere.', 'text/html')
        elif fault == '404':
            self.send_error(404)
        elif fault in ('cut', 'cut-once', 'short'):
            with open(os.path.join(self.directory, path), 'rb') as f:
                data = f.read()
            if fault == 'cut-once':
                self.server.fault = None
            if fault == 'short':
                self.send_bytes(data[:len(data) // 2], 'application/octet-stream')
                return
            self.send_response(200)
            self.send_header('Content-Type', 'application/octet-stream')
            self.send_header('Content-Length', str(len(data)))
            self.end_headers()
            self.wfile.write(data[:1000000])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
        else:
            super().do_GET()

    def send_bytes(self, data, kind):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        self.wfile.write(data)


class QuietServer(http.server.ThreadingHTTPServer):
    requests = []
    fault = None

    # A page left in the middle of a download resets its connection.
    def handle_error(self, request, client_address):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = QuietServer(('127.0.0.1', 0), handler)
    server.requests = []
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile, width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which('chromium') or '/usr/bin/chromium'
    flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--no-first-run', '--user-data-dir=' + profile,
             '--window-size=%d,%d' % (width, height)]
    if os.geteuid() == 0:
        flags.append('--no-sandbox')
    for flag in flags:
        options.add_argument(flag)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    driver = shutil.which('chromedriver') or '/usr/bin/chromedriver'
    return webdriver.Chrome(service=Service(driver), options=options)


def page_state(browser):
    return browser.execute_script('return window.qmPage || null')


def wait_for(browser, test, seconds, what, failure_expected=False):
    end = time.time() + seconds
    while time.time() < end:
        state = page_state(browser)
        if state and state.get('phase') == 'failed' and not failure_expected:
            raise AssertionError('%s: the page failed: %s' % (what, state.get('message')))
        if state and test(state):
            return state
        time.sleep(0.1)
    raise AssertionError('%s: not within %d s; the page stands at %s' % (what, seconds, state))


def native_frames(native, folder):
    """The native capture of every SCENE_TIMES time: {time: RGB bytes}."""
    first, last = SCENE_TIMES[0][0], SCENE_TIMES[-1][0]
    subprocess.run([native, '--capture', folder, '--fps', str(FPS), '--from', str(first), '--to',
                    str(last), '--mode', '%dx%d' % SIZE], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    frames = {}
    for t, _ in SCENE_TIMES:
        with open(os.path.join(folder, 'frame_%06d.png' % round(t * FPS)), 'rb') as f:
            frames[t] = read_png_rgb(f.read())
    return frames


def page_frame(browser, base, t):
    browser.get('%s/index.html?capture=%g&size=%dx%d&fps=%d' % (base, t, SIZE[0], SIZE[1], FPS))
    state = wait_for(browser, lambda s: s.get('captured') is not None, 240, 'capture at %g s' % t)
    if abs(state['captured'] - t) > 1e-6:
        raise AssertionError('the page held %s s instead of %g s' % (state['captured'], t))
    url = browser.execute_script("return document.getElementById('canvas').toDataURL('image/png')")
    return read_png_rgb(base64.b64decode(url.split(',', 1)[1]))


def compare_frames(browser, base, native, work):
    failures = []
    expected = native_frames(native, os.path.join(work, 'native'))
    for t, name in SCENE_TIMES:
        w, h, got = page_frame(browser, base, t)
        ew, eh, want = expected[t]
        if (w, h) != (ew, eh):
            failures.append('%s at %g s: the page frame is %dx%d, not %dx%d' % (name, t, w, h, ew, eh))
            continue
        diff = mean_difference(got, want)
        print('web: %-18s at %5.1f s: mean difference %.2f levels' % (name, t, diff))
        if diff > MAX_MEAN_DIFFERENCE:
            failures.append('%s at %g s: mean difference %.2f > %.1f' % (name, t, diff,
                                                                            MAX_MEAN_DIFFERENCE))
            with open(os.path.join(work, 'web_%g.ppm' % t), 'wb') as f:
                f.write(b'P6 %d %d 255\n' % (w, h) + got)
    return failures


# Files that cannot be had: the file, the server's fault, and how many
# downloads the page tries.
FILE_FAULTS = [('quillmara.data', '404', 1), ('quillmara.data', 'cut', 2),
               ('quillmara.data', 'short', 1), ('quillmara-music.mp3', '404', 1),
               ('quillmara-music.mp3', 'short', 1)]

# The page's Module.getContext with WebGL 2 turned off, put in before any
# script of the page runs.
NO_WEBGL2 = """
HTMLCanvasElement.prototype.getContext = (function(get) {
  return function(kind) { return kind === 'webgl2' ? null : get.apply(this, arguments); };
})(HTMLCanvasElement.prototype.getContext);
"""


def said_failure(browser, what):
    """The page's failure: said in an alert within the limit, nothing played."""
    state = wait_for(browser, lambda s: s['phase'] == 'failed', 20, what, failure_expected=True)
    box = browser.find_element(By.ID, 'message')
    if not box.is_displayed() or box.get_attribute('role') != 'alert' or not box.text.strip():
        raise AssertionError('%s: no message shown as an alert' % what)
    if state['failedAt'] / 1000.0 > MAX_FAILURE_DELAY:
        raise AssertionError('%s: said %.1f s after navigation' % (what, state['failedAt'] / 1000.0))
    if state['runs'] or browser.find_element(By.ID, 'start').is_enabled():
        raise AssertionError('%s: the program was started all the same' % what)
    return state, box.text


def check_failures(browser, base, server):
    failures = []
    for name, fault, attempts in FILE_FAULTS:
        server.fault = (name, fault)
        what = '%s %s' % (name, fault)
        # The files of an earlier visit would come from the browser's cache.
        browser.execute_cdp_cmd('Network.clearBrowserCache', {})
        browser.get(base + '/index.html')
        try:
            state, text = said_failure(browser, what)
            tried = state['attempts' if name == 'quillmara.data' else 'musicAttempts']
            if tried != attempts:
                raise AssertionError('%s: %d downloads, not %d' % (what, tried, attempts))
            print('web: %s: said after %.2f s: %s' % (what, state['failedAt'] / 1000.0, text[:70]))
        except AssertionError as e:
            failures.append(str(e))
    server.fault = ('quillmara.data', 'cut-once')
    browser.execute_cdp_cmd('Network.clearBrowserCache', {})
    browser.get(base + '/index.html')
    try:
        state = wait_for(browser, lambda s: s['phase'] == 'ready', 60, 'a download cut once')
        if state['attempts'] != 2:
            failures.append('a download cut once: %d downloads, not 2' % state['attempts'])
    except AssertionError as e:
        failures.append(str(e))
    server.fault = None

    script = browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                     {'source': NO_WEBGL2})['identifier']
    del server.requests[:]
    try:
        browser.get(base + '/index.html')
        state, text = said_failure(browser, 'no WebGL 2')
        fetched = [f for f in server.requests if f.startswith('quillmara.')]
        if fetched or 'WebGL 2' not in text:
            raise AssertionError('no WebGL 2: %s fetched, the message is "%s"' % (fetched, text))
        print('web: no WebGL 2: said after %.2f s, nothing downloaded' % (state['failedAt'] / 1000.0))
    except AssertionError as e:
        failures.append(str(e))
    finally:
        browser.execute_cdp_cmd('Page.removeScriptToEvaluateOnNewDocument', {'identifier': script})

    browser.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': True})
    try:
        browser.get(base + '/index.html')
        shown = [e.text for e in browser.find_elements(By.CSS_SELECTOR, '[role=alert]')
                 if e.is_displayed()]
        if not any('JavaScript' in t for t in shown):
            failures.append('without JavaScript the page says %s' % shown)
    finally:
        browser.execute_cdp_cmd('Emulation.setScriptExecutionDisabled', {'value': False})
    return failures


FORM_STATE = """
var f = function(id) { return document.getElementById(id); };
var note = f(f('loop').getAttribute('aria-describedby') || 'none');
var box = f('setup').getBoundingClientRect();
return {full: f('fullscreen').checked, window: f('windowed').checked, loop: f('loop').checked,
        loopDisabled: f('loop').disabled, loopNote: note ? note.textContent : '',
        resolutions: Array.prototype.map.call(f('resolution').options, function(o) {
          return o.textContent; }),
        legend: (document.querySelector('#setup legend') || {}).textContent || '',
        progressName: f('progress').getAttribute('aria-label') || '',
        statusRole: f('status').getAttribute('role'), statusLive: f('status').getAttribute('aria-live'),
        canvasName: f('canvas').getAttribute('aria-label') || '',
        icon: (document.querySelector('link[rel=icon]') || {}).href || '',
        description: (document.querySelector('meta[name=description]') || {}).content || '',
        theme: (document.querySelector('meta[name=theme-color]') || {}).content || '',
        left: box.left, right: box.right, width: innerWidth};
"""


def check_quit(browser):
    """Quit says so and leaves a way back to the form."""
    browser.find_element(By.ID, 'quit').click()
    again = browser.find_element(By.ID, 'again')
    if not again.is_displayed():
        return ['Quit leaves no way back to the form']
    again.click()
    if page_state(browser)['phase'] != 'ready':
        return ['the way back after Quit does not show the form']
    return []


def check_form(browser, base):
    """The form's choices stand from the start, its parts are named, the icon
    is there, and it fits a 360 px wide phone."""
    browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                            {'width': 360, 'height': 640, 'deviceScaleFactor': 1, 'mobile': True})
    try:
        browser.get(base + '/index.html')
        loading = browser.execute_script(FORM_STATE)
        wait_for(browser, lambda s: s['phase'] == 'ready', 60, 'the set-up form')
        ready = browser.execute_script(FORM_STATE)
        failures = check_quit(browser)
    finally:
        browser.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
    choices = ('full', 'window', 'loop', 'loopDisabled')
    if any(loading[k] != ready[k] for k in choices):
        failures.append('the form changes at Ready: %s, then %s' % (
            {k: loading[k] for k in choices}, {k: ready[k] for k in choices}))
    if ready['loopDisabled'] and not ready['loopNote']:
        failures.append('the disabled Loop box is not explained')
    if not ready['resolutions'] or any('x16' in r or 'x' in r for r in ready['resolutions']):
        failures.append('the resolutions read %s' % ready['resolutions'])
    for key in ('legend', 'progressName', 'canvasName', 'description', 'theme'):
        if not ready[key].strip():
            failures.append('the page has no %s' % key)
    if ready['statusRole'] != 'status' or ready['statusLive'] != 'polite':
        failures.append('the status line is not a polite live status')
    if not (0 <= ready['left'] and ready['right'] <= ready['width'] == 360):
        failures.append('the form (%.0f to %.0f) does not fit %d px' % (ready['left'], ready['right'],
                                                                       ready['width']))
    icon = browser.execute_script(
        "return fetch(arguments[0]).then(function(r) { return r.ok ? r.arrayBuffer() : null; })"
        ".then(function(b) { return b ? Array.from(new Uint8Array(b, 0, 4)) : null; })",
        ready['icon'])
    if icon != [0x89, 0x50, 0x4E, 0x47]:
        failures.append('the favicon %s is not a PNG' % ready['icon'])
    return failures


# Where the canvas's bright pixels begin and end across it (in pixels).
CANVAS_SPAN = """
var c = document.getElementById('canvas'), w = c.width, h = c.height;
var copy = document.createElement('canvas');
copy.width = w; copy.height = h;
var g = copy.getContext('2d');
g.drawImage(c, 0, 0);
var d = g.getImageData(0, 0, w, h).data, first = w, last = -1;
for (var i = 0; i < d.length; i += 4) {
  if (d[i] + d[i + 1] + d[i + 2] < 180) continue;
  var x = (i / 4) % w;
  first = Math.min(first, x);
  last = Math.max(last, x);
}
return {width: w, height: h, span: last - first + 1};
"""


def check_stretch(browser, base):
    """In a window wider than 4:3 the loading screen keeps its shape, between
    black bars; ticked, Stretch widens it to the window's shape. The form's
    boxes start unticked."""
    browser.set_window_size(1000, 500)
    try:
        browser.get(base + '/index.html')
        wait_for(browser, lambda s: s['phase'] == 'ready', 120, 'the form for Stretch')
        boxes = [browser.find_element(By.ID, b).is_selected() for b in ('stretch', 'enhanced')]
        if any(boxes):
            return ['the Stretch and Enhanced boxes start ticked: %s' % boxes]
        kept = browser.execute_script(CANVAS_SPAN)
        browser.find_element(By.ID, 'stretch').click()
        wait_for(browser, lambda s: '--stretch' in (s['drawnAhead'] or ''), 20,
                 'the loading screen stretched')
        filled = browser.execute_script(CANVAS_SPAN)
    finally:
        browser.set_window_size(800, 600)
    wider = filled['span'] / max(1, kept['span'])
    expected = filled['width'] / filled['height'] * 3 / 4
    print('web: the loading screen at %dx%d: %d px wide kept 4:3, %d px stretched (%.2fx; the '
          'window is %.2fx as wide as 4:3)' % (filled['width'], filled['height'], kept['span'],
                                              filled['span'], wider, expected))
    if expected < 1.5 or abs(wider / expected - 1) > 0.05:
        return ['Stretch widens the loading screen %.2fx, not %.2fx' % (wider, expected)]
    return []


def music_state(browser):
    return browser.execute_script(
        "var a = Module.qmAudio; return a ? {playing: a.playing, context: "
        "Module.qmAudioContext.state, position: a.position()} : null")


def check_music(browser, what):
    """The music plays, and is heard in step with the demo clock; returns
    the offset (demo time less heard music time, s)."""
    wait_for(browser, lambda s: (music_state(browser) or {}).get('playing') and len(s['sync']) >= 10,
             20, '%s: the music' % what)
    m1 = music_state(browser)
    time.sleep(0.5)
    m2 = music_state(browser)
    if m1['context'] != 'running' or m2['context'] != 'running':
        raise AssertionError('%s: the audio context is %s, not running' % (what, m2['context']))
    if not (m2['position'] > m1['position']):
        raise AssertionError('%s: the music does not move: %.3f s then %.3f s' % (
            what, m1['position'], m2['position']))
    offset = statistics.median(page_state(browser)['sync'][-30:])
    if abs(offset) > MAX_MUSIC_OFFSET:
        raise AssertionError('%s: the music is heard %.0f ms off the clock' % (what, offset * 1000))
    return offset


def start(browser, clicks):
    for box in clicks:
        browser.find_element(By.ID, box).click()
    browser.find_element(By.ID, 'start').click()


def press(browser, *keys):
    chain = ActionChains(browser)
    if keys[0] == Keys.ALT:
        chain.key_down(Keys.ALT).send_keys(keys[1]).key_up(Keys.ALT)
    else:
        chain.send_keys(keys[0])
    chain.perform()


def data_downloads(server):
    return server.requests.count('quillmara.data') + server.requests.count('quillmara-music.mp3')


def check_playing(browser, base, server, name, clicks):
    """Start reaches the intro with the music; returns Start -> first intro frame in ms."""
    browser.set_window_size(800, 600)
    browser.get(base + '/index.html')
    state = wait_for(browser, lambda s: s['phase'] == 'ready', 120, 'the set-up form')
    print('web: %s: navigation -> Start enabled %.0f ms' % (name, state['readyAt']))
    start(browser, clicks)
    state = wait_for(browser, lambda s: s['firstIntroAt'] is not None and s['lastKey'] == 10, 60,
                     'the intro after Start')
    # The browser's own measure of the click to its next frame on the
    # screen; it tells only waits of 16 ms or more.
    shown = state['startShownMs'] if state['startShownMs'] is not None else 16
    ms = state['firstIntroAt'] - state['startClickedAt']
    if not state['loadingAhead']:
        raise AssertionError('%s: the frame after Start was not the loading screen' % name)
    # In full screen the browser holds the frame while it switches.
    if shown > MAX_LOADING_SCREEN_DELAY and 'fullscreen' not in clicks:
        raise AssertionError('%s: the loading screen showed %.0f ms after the click on Start' % (
            name, shown))
    # The loading screen is drawn with each of its ten progress frames.
    if state['loadingPasses'] < 10:
        raise AssertionError('%s: the loading screen was shown for %d frames' % (
            name, state['loadingPasses']))
    offset = check_music(browser, name)
    print('web: %s: Start -> loading screen on the screen %s ms (then main %.0f ms), shown for '
          '%d frames; first intro frame %.0f ms; music heard %+.1f ms off the clock' % (
              name, '%.0f' % shown if state['startShownMs'] is not None else '< 16',
              state['mainMs'], state['loadingPasses'], ms, offset * 1000))
    return ms


def check_window_comforts(browser):
    """Alt+Enter at the first press, the full-screen button and the pointer."""
    press(browser, Keys.ALT, Keys.ENTER)
    time.sleep(0.5)
    if not browser.execute_script('return !!document.fullscreenElement'):
        raise AssertionError('Alt+Enter: no full screen at the first press')
    press(browser, Keys.ALT, Keys.ENTER)
    time.sleep(0.5)
    if browser.execute_script('return !!document.fullscreenElement'):
        raise AssertionError('Alt+Enter: full screen stays at the second press')
    ActionChains(browser).move_to_element_with_offset(browser.find_element(By.ID, 'canvas'), 5, 5) \
        .move_by_offset(20, 20).perform()
    button = browser.find_element(By.ID, 'fullscreen-toggle')
    if not button.is_displayed():
        raise AssertionError('the full-screen button does not show when the mouse moves')
    time.sleep(2.3)
    cursor = browser.execute_script("return getComputedStyle(document.getElementById('canvas')).cursor")
    if button.is_displayed() or cursor != 'none':
        raise AssertionError('the button and the pointer stay 2 s after the mouse stopped')


def check_back(browser, base):
    """After 10 s on another page, Back brings the demo back in step."""
    before = page_state(browser)['lastTime']
    browser.get(base + '/away.html')
    time.sleep(10)
    browser.back()
    state = wait_for(browser, lambda s: s['lastTime'] is not None and s['lastTime'] > before + 0.5,
                     20, 'the demo after Back')
    if state['restored'] != 1:
        raise AssertionError('Back: the page was not restored from the back/forward cache')
    offset = check_music(browser, 'after Back')
    if state['lastTime'] > before + 5:
        raise AssertionError('Back: the picture ran on while away (%.1f s then %.1f s)' % (
            before, state['lastTime']))
    print('web: Back after 10 s away: music heard %+.1f ms off the clock' % (offset * 1000))


PLAYER_STATE = """
var a = Module.qmAudio, p = window.qmPage, frames = 0;
for (var k in p.scenes) frames += p.scenes[k].frames;
return {time: p.lastTime, key: p.lastKey, frames: frames, playing: a.playing,
        music: a.position()};
"""

# The scenes in the order they play, by key, and when the first three
# begin (s).
SCENE_ORDER = [10, 8, 6, 3, 12, 5, 7, 9, 2, 11]
SCENE_STARTS = [0.0, 34.0, 34.0 + 1549.0 / 66.0]
# A seek to a scene lands on its first frame, which may come a little
# after its start (s).
LANDING = 0.2


def player_state(browser, frames_after=None):
    """The demo time, scene and music once a frame after `frames_after` is drawn."""
    end = time.time() + 20
    while True:
        state = browser.execute_script(PLAYER_STATE)
        if frames_after is None or state['frames'] > frames_after + 1 or time.time() > end:
            return state
        time.sleep(0.05)


def check_player_keys(browser):
    """Space pauses and resumes picture and music; Left and Right seek 5 s,
    Page Up and Page Down go to the previous and next scene's start, Home to
    0, the music with them. The seeks run paused, where the times are exact."""
    def key(k, what):
        before = player_state(browser)
        press(browser, k)
        # A seek replays the frames on the way undrawn; its frame comes after.
        return before, player_state(browser, before['frames'] + 1), what

    def expect(state, what, at, scene, late=0.05):
        if not at - 0.05 <= state['time'] <= at + late or state['key'] != scene:
            raise AssertionError('%s: the demo stands at %.2f s in scene %s, not %.2f s in %s' % (
                what, state['time'], state['key'], at, scene))
        if state['playing'] or abs(state['music'] - state['time']) > 0.02:
            raise AssertionError('%s: the music stands at %.3f s (%s), the picture at %.3f s' % (
                what, state['music'], 'playing' if state['playing'] else 'paused', state['time']))

    _, paused, _ = key(Keys.SPACE, 'Space')
    time.sleep(1.0)
    later = player_state(browser, paused['frames'])
    if later['time'] != paused['time'] or later['playing'] or later['music'] != paused['music']:
        raise AssertionError('Space: the demo goes on paused (%.3f s then %.3f s, music %.3f s '
                             'then %.3f s)' % (paused['time'], later['time'], paused['music'],
                                               later['music']))
    at = paused['time']
    if at + 5 >= SCENE_STARTS[1]:
        raise AssertionError('the keys are tried in the intro, which is over at %.1f s' %
                             SCENE_STARTS[1])
    expect(key(Keys.RIGHT, 'Right')[1], 'Right', at + 5, SCENE_ORDER[0])
    expect(key(Keys.LEFT, 'Left')[1], 'Left', at, SCENE_ORDER[0])
    for k, what, scene in [(Keys.PAGE_DOWN, 'Page Down', 1), (Keys.PAGE_DOWN, 'Page Down twice', 2),
                           (Keys.PAGE_UP, 'Page Up', 1), (Keys.HOME, 'Home', 0)]:
        expect(key(k, what)[1], what, SCENE_STARTS[scene], SCENE_ORDER[scene], LANDING)
    _, resumed, _ = key(Keys.SPACE, 'Space again')
    time.sleep(1.0)
    going = player_state(browser, resumed['frames'])
    if not going['playing'] or not 0.5 < going['time'] < 3:
        raise AssertionError('Space again: the demo stands at %.2f s, the music %s' % (
            going['time'], 'playing' if going['playing'] else 'stopped'))
    offset = check_music(browser, 'after the player keys')
    print('web: the player keys: paused at %.2f s; Right, Left, Page Down twice, Page Up, Home, '
          'Space: in place, music heard %+.1f ms off the clock' % (at, offset * 1000))


def check_replay(browser, server, how, clicks):
    """After the end (or Escape) the form returns and Start plays again
    without downloading anything again."""
    downloads = data_downloads(server)
    state = wait_for(browser, lambda s: s['phase'] == 'ready' and s['endedAt'] is not None, 60,
                     'the form after %s' % how)
    attempts = state['attempts']
    start(browser, clicks)
    wait_for(browser, lambda s: s['runs'] == state['runs'] + 1 and s['lastKey'] is not None, 60,
             'the replay after %s' % how)
    check_music(browser, 'the replay after %s' % how)
    if data_downloads(server) != downloads or page_state(browser)['attempts'] != attempts:
        raise AssertionError('the replay after %s downloaded the data again' % how)
    print('web: replay after %s: playing, nothing downloaded again' % how)


# A connection of 10 Mbit/s with 40 ms of latency.
SLOW_NETWORK = {'offline': False, 'latency': 40, 'downloadThroughput': 10e6 / 8,
                'uploadThroughput': 10e6 / 8}

MUSIC_STATE = """
var m = Module.qmMusic, head = m.head.getChannelData(0), whole = m.buffer.getChannelData(0);
var seam = 0, n = Math.floor(m.head.sampleRate * (m.head.duration - 1));
for (var i = 0; i < n; ++i) seam = Math.max(seam, Math.abs(head[i] - whole[i]));
return {complete: m.complete, whole: m.whole, seconds: m.buffer.duration, length: m.duration,
        headSeconds: m.head.duration, seam: seam};
"""


def check_streaming(browser, base):
    """On a slow connection Start waits for the data and the music's first
    seconds only; the rest of the music arrives while the demo plays, and
    takes over in step, on the same samples."""
    browser.set_window_size(800, 600)
    browser.execute_cdp_cmd('Network.clearBrowserCache', {})
    browser.execute_cdp_cmd('Network.enable', {})
    browser.execute_cdp_cmd('Network.emulateNetworkConditions', SLOW_NETWORK)
    try:
        browser.get(base + '/index.html')
        state = wait_for(browser, lambda s: s['phase'] == 'ready', 60, 'the form at 10 Mbit/s')
        at_ready = browser.execute_script('return {complete: Module.qmMusic.complete, '
                                          'seconds: Module.qmMusic.buffer.duration}')
        if at_ready['complete']:
            raise AssertionError('at 10 Mbit/s Start waited for all of the music')
        start(browser, ['windowed'])
        offset = check_music(browser, 'at 10 Mbit/s')
        wait_for(browser, lambda s: browser.execute_script('return Module.qmMusic.whole'), 60,
                 'all of the music at 10 Mbit/s')
        music = browser.execute_script(MUSIC_STATE)
        later = check_music(browser, 'at 10 Mbit/s, all of the music in')
        if music['seam'] > 1e-6:
            raise AssertionError('the music decoded whole differs from its first seconds by %g' %
                                 music['seam'])
        print('web: 10 Mbit/s: navigation -> Start enabled %.0f ms (data in at %.0f ms, %.1f s of '
              'music decoded); music heard %+.1f ms off the clock, %+.1f ms once all in' % (
                  state['readyAt'], state['dataAt'], at_ready['seconds'], offset * 1000,
                  later * 1000))
    finally:
        browser.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        browser.execute_cdp_cmd('Network.disable', {})


def memory(browser):
    return browser.execute_script(
        "return {js: performance.memory ? performance.memory.usedJSHeapSize : 0, "
        "wasm: Module.HEAP8 ? Module.HEAP8.buffer.byteLength : 0}")


def check_session(browser, base, server):
    """One visit in a window: Start, the comforts, Back, Escape and a replay;
    then the end of the demo and a replay; then Start in full screen."""
    failures = []
    try:
        check_playing(browser, base, server, 'window', ['windowed'])
        check_window_comforts(browser)
        check_back(browser, base)
        check_player_keys(browser)
        peak = memory(browser)
        press(browser, Keys.ESCAPE)
        check_replay(browser, server, 'Escape', [])
        print('web: memory while playing: JS heap %.0f MB, wasm %.0f MB' % (
            peak['js'] / 1e6, peak['wasm'] / 1e6))
    except AssertionError as e:
        failures.append('window: %s' % e)
    try:
        browser.get(base + '/index.html?start=434')
        wait_for(browser, lambda s: s['phase'] == 'ready', 120, 'the set-up form')
        start(browser, ['windowed'])
        wait_for(browser, lambda s: s['lastTime'] is not None and s['lastTime'] > 436, 60,
                 'the last seconds')
        check_replay(browser, server, 'the end', [])
    except AssertionError as e:
        failures.append('the end: %s' % e)
    try:
        check_playing(browser, base, server, 'full screen', ['fullscreen'])
    except AssertionError as e:
        failures.append('full screen: %s' % e)
    try:
        check_streaming(browser, base)
    except AssertionError as e:
        failures.append(str(e))
    return failures


def frame_rates(browser, base):
    """Frames per second of every scene at 640x480, one frame per animation frame."""
    end = SCENE_TIMES[-1][0] + 15
    browser.set_window_size(640, 480)
    browser.get('%s/index.html?capture=%g&size=640x480&fps=1&paced' % (base, end))
    state = wait_for(browser, lambda s: s.get('captured') is not None, 600, 'the frame-rate run')
    print('web: frames per second at 640x480 in headless Chromium (SwiftShader):')
    for key, s in sorted(state['scenes'].items(), key=lambda kv: kv[1]['first']):
        span = (s['last'] - s['first']) / 1000.0
        fps = (s['frames'] - 1) / span if span > 0 else float('nan')
        print('web:   %-18s %6.1f fps over %d frames' % (SCENE_NAMES.get(int(key), key), fps,
                                                         s['frames']))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--web', required=True, help='the web build folder')
    parser.add_argument('--native', required=True, help='the native quillmara')
    parser.add_argument('--no-rates', action='store_true', help='skip the frame-rate run')
    parser.add_argument('--no-frames', action='store_true', help='skip the frame comparison')
    args = parser.parse_args()
    missing = [f for f in PAGE_FILES if not os.path.exists(os.path.join(args.web, f))]
    if missing:
        print('web: %s has no %s' % (args.web, ', '.join(missing)), file=sys.stderr)
        return 1
    size = sum(os.path.getsize(os.path.join(args.web, f)) for f in PAGE_FILES)
    print('web: download %.2f MB (%s)' % (size / 1e6, ', '.join(
        '%s %.2f MB' % (f, os.path.getsize(os.path.join(args.web, f)) / 1e6) for f in PAGE_FILES)))

    server = serve(args.web)
    base = 'http://127.0.0.1:%d' % server.server_address[1]
    work = tempfile.mkdtemp(prefix='quillmara-web-')
    failures = []
    browser = start_browser(os.path.join(work, 'profile'), SIZE[0], SIZE[1])
    try:
        if not args.no_frames:
            failures += compare_frames(browser, base, args.native, work)
        failures += check_failures(browser, base, server)
        failures += check_form(browser, base)
        failures += check_stretch(browser, base)
        failures += check_session(browser, base, server)
        if not args.no_rates:
            frame_rates(browser, base)
    except (AssertionError, WebDriverException) as e:
        failures.append(str(e))
    finally:
        try:
            for entry in browser.get_log('browser'):
                if entry['level'] == 'SEVERE' and 'favicon' not in entry['message']:
                    print('web: browser: ' + entry['message'][:300])
        except WebDriverException:
            pass
        browser.quit()
        server.shutdown()
    if failures:
        for f in failures:
            print('web: FAIL ' + f, file=sys.stderr)
        print('web: frames that failed are kept in ' + work, file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print('web: the browser test passed')
    return 0


if __name__ == '__main__':
    sys.exit(main())
