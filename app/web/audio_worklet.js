// The game's sound on the browser's audio thread. The mixer runs in the page (the game's program, on
// the main thread) and sends blocks of mixed stereo, interleaved, each in an ArrayBuffer of its own
// that is transferred, not copied. This processor plays them in order and hands each played buffer
// back to be filled again, asking for as many blocks as keep `queuedBlocks` of them on their way or
// waiting: that much sound rides out a main thread busy with a long frame. A queue that runs dry
// plays silence until the next block arrives (`underruns` counts the quanta it could not fill).
class VolleyOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.blockFrames = options.processorOptions.blockFrames;
    this.queuedBlocks = options.processorOptions.queuedBlocks;
    this.queue = [];  // Float32Arrays; the first is playing, from frame `at`
    this.at = 0;
    this.asked = 0;  // blocks asked for that have not arrived yet
    this.played = [];  // buffers to hand back
    this.underruns = 0;
    this.started = false;
    this.port.onmessage = (event) => {
      this.started = true;
      for (const buffer of event.data) this.queue.push(new Float32Array(buffer));
      this.asked -= event.data.length;
    };
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1];
    let done = 0;
    while (done < left.length && this.queue.length > 0) {
      const block = this.queue[0];
      const count = Math.min(left.length - done, this.blockFrames - this.at);
      for (let i = 0; i < count; ++i) {
        left[done + i] = block[2 * (this.at + i)];
        right[done + i] = block[2 * (this.at + i) + 1];
      }
      done += count;
      this.at += count;
      if (this.at === this.blockFrames) {
        this.played.push(this.queue.shift().buffer);
        this.at = 0;
      }
    }
    if (done < left.length) {
      left.fill(0, done);
      right.fill(0, done);
      // Before the first block arrives that is the start, not a gap in the sound.
      if (this.started) this.underruns++;
    }
    const wanted = this.queuedBlocks - this.queue.length - this.asked;
    if (wanted > 0) {
      this.port.postMessage({ buffers: this.played, wanted, underruns: this.underruns }, this.played);
      this.asked += wanted;
      this.played = [];
    }
    return true;
  }
}

registerProcessor('volley-output', VolleyOutput);
