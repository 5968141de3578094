// The browser side of the web MP3 kit (os/web/web_mp3_kit.cpp): one
// soundtrack decoded by Web Audio and played by a buffer source. The page
// makes the audio context while it loads (it may start suspended: browsers
// play only after a user gesture, and the set-up form's Start is one) and
// may decode the soundtrack ahead, into Module.qmDecodedAudio[path]; what it
// did not decode is decoded here from the data package. Play before the
// decoding is done starts the music when it is.
mergeInto(LibraryManager.library, {
  $QmAudio: {
    buffer: null,
    source: null,
    offset: 0,       // seconds into the music where it stands or started
    startedAt: 0,    // the context's time when it started
    playing: false,  // a buffer source is running
    wanted: false,   // Play was asked for (and Stop not since)
    opens: 0,        // counts OpenInput calls, to drop stale decodings
    pendingSeek: -1, // a seek asked for before the decoding was done
    context: function() {
      if (!Module['qmAudioContext']) Module['qmAudioContext'] = new AudioContext();
      return Module['qmAudioContext'];
    },
    position: function() {
      if (!QmAudio.playing) return QmAudio.offset;
      return QmAudio.offset + (QmAudio.context().currentTime - QmAudio.startedAt);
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
    start: function() {
      var ctx = QmAudio.context();
      var source = ctx.createBufferSource();
      source.buffer = QmAudio.buffer;
      source.connect(ctx.destination);
      source.onended = function() {
        // The end of the music: it stands at its end until moved.
        QmAudio.offset = QmAudio.buffer.duration;
        QmAudio.playing = false;
        QmAudio.source = null;
      };
      var at = Math.min(QmAudio.offset, QmAudio.buffer.duration);
      source.start(0, at);
      QmAudio.offset = at;
      QmAudio.startedAt = ctx.currentTime;
      QmAudio.source = source;
      QmAudio.playing = true;
    },
  },

  qm_audio_open__deps: ['$QmAudio'],
  qm_audio_open: function(pathPointer) {
    var path = UTF8ToString(pathPointer);
    Module['qmAudio'] = QmAudio;
    QmAudio.halt();
    QmAudio.buffer = null;
    QmAudio.offset = 0;
    QmAudio.wanted = false;
    QmAudio.pendingSeek = -1;
    var open = ++QmAudio.opens;
    var decoded = Module['qmDecodedAudio'] && Module['qmDecodedAudio'][path];
    if (decoded) {
      QmAudio.buffer = decoded;
      return 1;
    }
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return 0;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    QmAudio.context().decodeAudioData(copy).then(function(buffer) {
      if (open !== QmAudio.opens) return;
      QmAudio.buffer = buffer;
      if (QmAudio.pendingSeek >= 0) QmAudio.offset = QmAudio.pendingSeek * buffer.duration;
      QmAudio.pendingSeek = -1;
      if (QmAudio.wanted && !QmAudio.playing) QmAudio.start();
    }, function(error) {
      err('quillmara: the music cannot be decoded: ' + error);
    });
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
    QmAudio.pendingSeek = -1;
  },

  qm_audio_pause__deps: ['$QmAudio'],
  qm_audio_pause: function() {
    QmAudio.wanted = false;
    if (!QmAudio.playing) return;
    QmAudio.offset = QmAudio.position();
    QmAudio.halt();
  },

  // Where the sound leaving the speakers is, as a fraction of the music,
  // and the output's latency in seconds; 0 while nothing plays.
  qm_audio_heard__deps: ['$QmAudio'],
  qm_audio_heard: function(fraction, latency) {
    if (!QmAudio.playing || !QmAudio.buffer) return 0;
    var ctx = QmAudio.context();
    var late = (ctx.outputLatency || 0) + (ctx.baseLatency || 0);
    HEAPF64[fraction >> 3] = (QmAudio.position() - late) / QmAudio.buffer.duration;
    HEAPF64[latency >> 3] = late;
    return 1;
  },

  qm_audio_seek__deps: ['$QmAudio'],
  qm_audio_seek: function(fraction) {
    if (!QmAudio.buffer) {
      QmAudio.pendingSeek = fraction;
      return;
    }
    var resume = QmAudio.playing;
    QmAudio.halt();
    QmAudio.offset = fraction * QmAudio.buffer.duration;
    if (resume) QmAudio.start();
  },

  qm_audio_frames_played__deps: ['$QmAudio'],
  qm_audio_frames_played: function() {
    if (!QmAudio.buffer) return 0;
    return QmAudio.position() * QmAudio.buffer.sampleRate;
  },
});
