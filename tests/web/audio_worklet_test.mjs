// The page's audio worklet (app/web/audio_worklet.js) on its own, in node with a stand-in for the
// browser's worklet scope: the blocks it is sent come out in order, each channel from its side of the
// interleaved frames, across blocks that do not line up with the render quanta; every played buffer
// goes back with a request that keeps the queue full; a dry queue plays silence and is counted once
// the sound has started, never before.
// Usage: node audio_worklet_test.mjs
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

const source = await readFile(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'app', 'web', 'audio_worklet.js'), 'utf8');
const posted = [];
const scope = {
  AudioWorkletProcessor: class {
    constructor() {
      this.port = { postMessage: (data, transfer) => posted.push({ data, transfer }) };
    }
  },
  registerProcessor: (name, processor) => { scope.registered = { name, processor }; },
};
vm.runInNewContext(source, scope);
assert.equal(scope.registered.name, 'volley-output');

const Quantum = 128;
const blockFrames = 200;  // not a multiple of the quantum: blocks end inside one
const queuedBlocks = 3;
const processor = new scope.registered.processor({ processorOptions: { blockFrames, queuedBlocks } });

// One render quantum: what each channel played.
function quantum() {
  const left = new Float32Array(Quantum).fill(NaN);
  const right = new Float32Array(Quantum).fill(NaN);
  assert.equal(processor.process([], [[left, right]]), true, 'the processor keeps running');
  return { left: [...left], right: [...right] };
}
// Frame n (from 1 on) of the mix is +n on the left and -n on the right.
let next = 1;
function fill(buffer) {
  const block = new Float32Array(buffer);
  for (let i = 0; i < blockFrames; ++i, ++next) {
    block[2 * i] = next;
    block[2 * i + 1] = -next;
  }
  return buffer;
}
const send = (buffers) => processor.port.onmessage({ data: buffers.map(fill) });

// Before any block: silence, no underrun, and one request for the whole queue.
const first = quantum();
assert.ok(first.left.every((v) => v === 0) && first.right.every((v) => v === 0), 'silence before the first block');
// (The worklet's objects come from its own realm: compared as JSON.)
assert.deepEqual(JSON.parse(JSON.stringify(posted.map((p) => p.data))), [{ buffers: [], wanted: queuedBlocks, underruns: 0 }]);
assert.equal(quantum().left[0], 0);
assert.equal(posted.length, 1, 'no request while the asked-for blocks are on their way');

const sent = Array.from({ length: queuedBlocks }, () => new ArrayBuffer(8 * blockFrames));
send(sent);
posted.length = 0;
const left = [], right = [];
for (let played = 0; played < queuedBlocks * blockFrames; played += Quantum) {
  const q = quantum();
  left.push(...q.left);
  right.push(...q.right);
}
const frames = queuedBlocks * blockFrames;
const expected = Array.from({ length: frames }, (_, i) => i + 1);
assert.deepEqual(left.slice(0, frames), expected, 'the left channel plays the frames in order');
assert.deepEqual(right.slice(0, frames), expected.map((v) => -v), 'the right channel plays the frames in order');
assert.ok(left.slice(frames).every((v) => v === 0), 'silence after the last block');
// Each played block went back, the very buffer that came, with a request for one more.
assert.deepEqual(posted.map((p) => p.data.wanted), [1, 1, 1]);
assert.deepEqual(posted.flatMap((p) => p.data.buffers), sent, 'the played buffers are handed back');
assert.deepEqual(posted.flatMap((p) => p.transfer), sent, 'and transferred, not copied');
// The last quantum ran dry: that is an underrun, counted and reported with the next request.
const dry = processor.underruns;
assert.equal(dry, 1);
quantum();
assert.equal(processor.underruns, dry + 1, 'each dry quantum counts');

// The blocks asked for arrive: the sound goes on from the next frame of the mix.
posted.length = 0;
send(sent);
assert.equal(quantum().left[0], frames + 1);
console.log('ok   audio worklet');
