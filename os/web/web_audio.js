// The browser side of the web MP3 kit (os/web/web_mp3_kit.cpp): one
// soundtrack decoded by Web Audio and played by a buffer source. The page
// makes the audio context while it loads (it may start suspended: browsers
// play only after a user gesture, and the set-up form's Start is one) and
// decodes the music as it arrives, into Module.qmMusic: `buffer`, the
// longest decoding so far (from the start of the music to as far as it had
// arrived), `duration`, the whole music's length, and `listeners`, told of
// every longer buffer. A longer buffer takes over from the one playing at
// the same place in the music, on the same sample. When what is decoded
// runs out before the next decoding, the music stops there and goes on
// from there when the next one comes.
//
// The sound is heard some time after it is played (the output latency: tens
// of milliseconds, more with wireless headphones), so a start skips that
// much of the music: what is heard then is in step with the picture, and
// the position stands for what is heard. The first start after Open goes
// where the demo clock stands (Module.qmDemoClock, the music's time), should
// the clock have run on before it: the loop takes one event or message a
// pass, and the window's events at the start (going full screen) hold the
// music's start up by a frame or more.
mergeInto(LibraryManager.library, {
  $QmAudio: {
    buffer: null,
    source: null,
    sourceWhen: 0,   // the context's time when the source started
    sourceAt: 0,     // ... and where in the buffer it started
    offset: 0,       // seconds into the music where it stands or started
    startedAt: 0,    // the context's time when it started
    playing: false,  // a buffer source is running
    wanted: false,   // Play was asked for (and Stop not since)
    latency: 0,      // the output latency the running source allows for (s)
    listening: false,
    joinClock: false, // the next start goes where the demo clock stands
    context: function() {
      if (!Module['qmAudioContext']) Module['qmAudioContext'] = new AudioContext();
      return Module['qmAudioContext'];
    },
    // The whole music's length, also while only its start is decoded.
    length: function() {
      var music = Module['qmMusic'];
      return music && music.duration > 0 ? music.duration : QmAudio.buffer.duration;
    },
    position: function() {
      if (!QmAudio.playing) return QmAudio.offset;
      return QmAudio.offset + (QmAudio.context().currentTime - QmAudio.startedAt);
    },
    // How long after it is played a sound is heard, in seconds.
    outputLatency: function() {
      var ctx = QmAudio.context();
      if (ctx.getOutputTimestamp) {
        var stamp = ctx.getOutputTimestamp();
        if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
          var heard = stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
          var latency = ctx.currentTime - heard;
          if (latency >= 0 && latency < 1) return latency;
        }
      }
      return (ctx.outputLatency || 0) + (ctx.baseLatency || 0);
    },
    // Where the music heard at this moment stands, by the output's own
    // timestamp (the position, less what the latency allowance missed).
    heardPosition: function() {
      if (!QmAudio.playing) return QmAudio.offset;
      var missed = QmAudio.outputLatency() - QmAudio.latency;
      return QmAudio.position() - missed;
    },
    halt: function() {
      if (QmAudio.source) {
        QmAudio.source.onended = null;
        try { QmAudio.source.stop(); } catch (e) {}
        QmAudio.source.disconnect();
        QmAudio.source = null;
      }
      QmAudio.playing = false;
    },
    // A source of the current buffer from `at` (seconds into the buffer) at
    // the context's time `when`.
    play: function(when, at) {
      var ctx = QmAudio.context();
      var source = ctx.createBufferSource();
      source.buffer = QmAudio.buffer;
      source.connect(ctx.destination);
      source.onended = function() {
        if (QmAudio.source !== source) return;
        // The end of what is decoded: the end of the music, or of its part
        // that has arrived (the music goes on when more has).
        QmAudio.offset = QmAudio.position();
        if (QmAudio.buffer.duration >= QmAudio.length() - 0.001) QmAudio.offset = QmAudio.length();
        QmAudio.playing = false;
        QmAudio.source = null;
      };
      source.start(when, Math.min(at, QmAudio.buffer.duration));
      QmAudio.source = source;
      QmAudio.sourceWhen = when;
      QmAudio.sourceAt = at;
    },
    start: function() {
      var ctx = QmAudio.context();
      var clock = QmAudio.joinClock && Module['qmDemoClock'] ? Module['qmDemoClock']() : null;
      QmAudio.joinClock = false;
      if (clock !== null && clock > QmAudio.offset) QmAudio.offset = clock;
      var at = Math.min(QmAudio.offset, QmAudio.length());
      if (at >= QmAudio.buffer.duration) return;  // not decoded that far yet
      QmAudio.latency = ctx.state === 'running' ? QmAudio.outputLatency() : 0;
      QmAudio.offset = at;
      QmAudio.startedAt = ctx.currentTime;
      QmAudio.play(ctx.currentTime, at + QmAudio.latency);
      QmAudio.playing = true;
    },
    // A longer decoding of the music: it goes on where the playing one is.
    takeOver: function(buffer) {
      if (!QmAudio.playing) {
        QmAudio.buffer = buffer;
        if (QmAudio.wanted) QmAudio.start();
        return;
      }
      var ctx = QmAudio.context();
      var old = QmAudio.source;
      var when = ctx.currentTime + 0.05;
      QmAudio.buffer = buffer;
      QmAudio.play(when, QmAudio.sourceAt + (when - QmAudio.sourceWhen));
      old.onended = null;
      old.stop(when);
    },
  },

  qm_audio_open__deps: ['$QmAudio'],
  qm_audio_open: function(pathPointer) {
    var music = Module['qmMusic'];
    Module['qmAudio'] = QmAudio;
    QmAudio.halt();
    QmAudio.buffer = null;
    QmAudio.offset = 0;
    QmAudio.wanted = false;
    if (!music || !music.buffer) {
      err('quillmara: the page has no music for ' + UTF8ToString(pathPointer));
      return 0;
    }
    QmAudio.buffer = music.buffer;
    QmAudio.joinClock = true;
    if (!QmAudio.listening) {
      QmAudio.listening = true;
      music.listeners.push(function(buffer) {
        if (QmAudio.buffer) QmAudio.takeOver(buffer);
      });
    }
    return 1;
  },

  qm_audio_play__deps: ['$QmAudio'],
  qm_audio_play: function() {
    QmAudio.wanted = true;
    if (QmAudio.buffer && !QmAudio.playing) QmAudio.start();
  },

  qm_audio_stop__deps: ['$QmAudio'],
  qm_audio_stop: function() {
    QmAudio.wanted = false;
    QmAudio.halt();
    QmAudio.offset = 0;
  },

  qm_audio_pause__deps: ['$QmAudio'],
  qm_audio_pause: function() {
    QmAudio.wanted = false;
    if (!QmAudio.playing) return;
    QmAudio.offset = QmAudio.position();
    QmAudio.halt();
  },

  // Where the sound leaving the speakers is, as a fraction of the whole
  // music (only its start may be decoded yet), and the latency a seek must
  // still allow for: none, since every start here already skips the
  // output's latency, so a seek to t is heard at t. 0 while nothing plays.
  qm_audio_heard__deps: ['$QmAudio'],
  qm_audio_heard: function(fraction, latency) {
    if (!QmAudio.playing || !QmAudio.buffer) return 0;
    HEAPF64[fraction >> 3] = QmAudio.heardPosition() / QmAudio.length();
    HEAPF64[latency >> 3] = 0;
    return 1;
  },

  qm_audio_seek__deps: ['$QmAudio'],
  qm_audio_seek: function(fraction) {
    if (!QmAudio.buffer) return;
    var resume = QmAudio.playing;
    QmAudio.halt();
    QmAudio.offset = fraction * QmAudio.length();
    if (resume) QmAudio.start();
  },

  qm_audio_frames_played__deps: ['$QmAudio'],
  qm_audio_frames_played: function() {
    if (!QmAudio.buffer) return 0;
    return QmAudio.position() * QmAudio.buffer.sampleRate;
  },
});
