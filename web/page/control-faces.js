// The dialogs' default button and name field as the desktop's default style draws
// them, pixel for pixel at one device pixel per picture pixel: built once per size as
// images the style sheet lays under the control.

const Outline = [0x26, 0x70, 0x9e];
// The button's gradient runs from white at its top to this at its bottom.
const ButtonBottom = [217, 226, 232];

const hex = (text) => [0, 2, 4].map((k) => parseInt(text.slice(k, k + 2), 16));

// A colour of the gradient `g` lightened by the style's inner line: white at 30/255 over it.
function innerLine(g) {
  return g.map((v) => {
    const t = v * 225;
    return 30 + ((t + (t >> 8) + 0x80) >> 8);
  });
}

// The button's gradient on row `y` of a button `height` high.
function gradient(y, height) {
  const t = Math.min(1, Math.max(0, (y + 0.5) / (height - 1.5)));
  return ButtonBottom.map((end) => Math.trunc(255 + (end - 255) * t));
}

// Fills an RGBA image `width` x `height` from `pixelAt(x, y)`, which gives [r, g, b] or null
// for a transparent pixel; returns it as a data: URL.
function image(width, height, pixelAt) {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d');
  const data = context.createImageData(width, height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const rgb = pixelAt(x, y);
      if (!rgb) continue;
      data.data.set([...rgb, 255], (y * width + x) * 4);
    }
  }
  context.putImageData(data, 0, 0);
  return canvas.toDataURL('image/png');
}

// The ends of the button's top three and bottom three rows, left and right, with the rounded
// corners' anti-aliased pixels as the style draws them on the dialog's face. `.` is
// transparent, `O` the outline, `G` the gradient, `I` the inner line; a row's middle is the
// outline, the gradient, or the lower inner line.
const ButtonTop = [
  ['.', '83abc4', '5b93b5'],
  ['82abc4', '7aa8c4'],
  ['5b92b5'],
  ['O', 'G']
];
const ButtonTopRight = [
  ['5b93b5', '86adc6', '.'],
  ['79a7c3', '84acc5'],
  ['5b92b5'],
  ['G', 'O']
];
const ButtonBottomRows = [
  { left: ['578fb2', 'dce5e9', 'dee5ea'], right: ['dee5ea', 'dce5e9', '578fb2'] },
  { left: ['82aac4', '6b9dbb', 'dbe4e9', 'dde6e9'], right: ['dde6e9', 'dbe4e9', '6a9dba', '85acc4'] },
  { left: ['.', '80a9c3', '568fb2'], right: ['568fb2', '85acc4', '.'] }
];
const LowerInnerLine = hex('dde5ea');

const buttons = new Map();

// The default button `width` x `height` picture pixels.
export function buttonFace(width, height) {
  const key = `${width}x${height}`;
  if (buttons.has(key)) return buttons.get(key);
  const token = (t, y) => {
    if (Array.isArray(t)) return t;
    if (t === '.') return null;
    if (t === 'O') return Outline;
    if (t === 'G') return gradient(y, height);
    if (t === 'I') return innerLine(gradient(y, height));
    return hex(t);
  };
  // Each row as its left end, the colour of its middle, and its right end.
  const row = (y) => {
    if (y < 4) return { left: ButtonTop[y], middle: y === 0 ? 'O' : 'G', right: ButtonTopRight[y] };
    if (y >= height - 3) {
      const middle = [Outline, LowerInnerLine, 'G'][height - 1 - y];
      return { ...ButtonBottomRows[y - (height - 3)], middle };
    }
    return { left: ['O', 'I'], middle: 'G', right: ['I', 'O'] };
  };
  const url = image(width, height, (x, y) => {
    const { left, middle, right } = row(y);
    if (x < left.length) return token(left[x], y);
    if (x >= width - right.length) return token(right[x - (width - right.length)], y);
    return token(middle, y);
  });
  buttons.set(key, url);
  return url;
}

// The field's frame as a 9 x 9 image for CSS border-image with slices of 4: with the focus,
// a blue outline and a pale line inside it; without, a grey outline and a lighter line
// along its top. Both with rounded corners, white within; the middle row and column
// stretch along the edges.
const FieldFrames = {
  focused: [
    '. 82aac3 5990b3 O O O 5990b3 84abc4 .',
    '82aac3 7ba9c4 d6dee3 d0dae0 cdd9df cfd9df d6dee3 7aa8c4 83abc4',
    '5990b3 e6eff4 edf3f7 W W W edf3f7 e6eff4 5990b3',
    'O e0ebf1 W W W W W e0ebf1 O',
    'O dde9f0 W W W W W dde9f0 O',
    'O dfe9f0 W W W W W dfe9f0 O',
    '5990b3 e6eff4 edf3f7 W W W ebf1f5 e7f0f5 5990b3',
    '84abc4 7aa8c4 e6eff4 e0ebf1 dde9f0 dfe9f0 e7f0f5 79a8c3 86acc4',
    '. 83abc4 5990b3 O O O 5990b3 86acc4 .'
  ],
  idle: [
    '. cacaca bcbcbc ababab ababab ababab bcbcbc cbcbcb .',
    'cacaca cdcdcd ededed ededed ededed ededed ededed cccccc cbcbcb',
    'bcbcbc W W W W W W W bcbcbc',
    'ababab W W W W W W W ababab',
    'ababab W W W W W W W ababab',
    'ababab W W W W W W W ababab',
    'bcbcbc W W W W W W W bcbcbc',
    'cbcbcb cccccc W W W W W cbcbcb cbcbcb',
    '. cbcbcb bcbcbc ababab ababab ababab bcbcbc cbcbcb .'
  ]
};

const fields = new Map();

// The field's frame, `focused` or not, as a data: URL.
export function fieldFrame(focused) {
  const which = focused ? 'focused' : 'idle';
  if (!fields.has(which)) {
    const rows = FieldFrames[which].map((row) => row.split(' '));
    fields.set(which, image(9, 9, (x, y) => {
      const t = rows[y][x];
      if (t === '.') return null;
      if (t === 'O') return Outline;
      if (t === 'W') return [255, 255, 255];
      return hex(t);
    }));
  }
  return fields.get(which);
}
