// The page around the game: picture, status line, menu bar, statistics box and dialogs.
// The game itself runs in velmora.wasm; this script turns the page's events into its calls
// and shows what it hands back.
'use strict';

(() => {
  const ScoresDir = '/data';
  const UploadFile = '/tmp/uploaded.dat';
  const PictureSize = 320;
  const LongPressMs = 500;
  const NameMaxChars = 14;
  const NameMaxBytes = 14;
  const CMD = { ABOUT: 1, COLORS: 2, RESTART: 3, EXIT: 4, BEGINNER: 5, EXPERT: 6, HELP: 7,
                TENTOP: 8, STATISTIC: 9 };

  const $ = (id) => document.getElementById(id);
  const canvas = $('picture');
  const cursorLayer = $('cursor');
  const cursorReport = $('cursor-report');
  const statusBox = $('status');
  const menubar = $('menubar');
  const modal = $('modal');
  const statistic = $('statistic');
  const statisticCanvas = $('statistic-canvas');

  const page = {};
  let M = null;           // the Emscripten module once it runs
  let busy = false;       // a press or command is running (possibly paused in a dialog)
  let ended = false;
  let scale = 1;          // device pixels per picture pixel

  // ---- Drawing -------------------------------------------------------------------------

  function layout() {
    fullPaint = true;
    const ratio = window.devicePixelRatio || 1;
    scale = Math.max(1, Math.round(ratio));
    const css = (PictureSize * scale) / ratio;
    for (const c of [canvas, cursorLayer]) {
      c.width = PictureSize * scale;
      c.height = PictureSize * scale;
      c.style.width = css + 'px';
      c.style.height = css + 'px';
    }
    shownCursor = '';
    const unit = scale / ratio;
    statusBox.style.left = 10 * unit + 'px';
    statusBox.style.top = 290 * unit + 'px';
    statusBox.style.transform = 'scale(' + unit + ')';
    statusBox.style.transformOrigin = '0 0';
  }

  let image = null;          // the picture's RGBA bytes in the module's memory
  let fullPaint = true;      // after a layout change the whole canvas is drawn again
  let statusVersion = -1;
  let shownMarks = -1;
  let shownCursor = '';      // the cursor as last drawn on its layer

  // Puts a rectangle of the picture onto the canvas, each pixel as scale x scale device
  // pixels. Straight onto the canvas: drawing through a second canvas costs far more.
  function putScaled(pixels, x, y, width, height) {
    const context = canvas.getContext('2d');
    if (scale === 1) {
      context.putImageData(image, 0, 0, x, y, width, height);
      return;
    }
    const source = new Uint32Array(M.HEAPU8.buffer, pixels, PictureSize * PictureSize);
    const block = context.createImageData(width * scale, height * scale);
    const out = new Uint32Array(block.data.buffer);
    const rowLength = width * scale;
    for (let row = 0; row < height; ++row) {
      const from = (y + row) * PictureSize + x;
      const first = row * scale * rowLength;
      for (let column = 0; column < width; ++column) {
        const value = source[from + column];
        for (let k = 0; k < scale; ++k) out[first + column * scale + k] = value;
      }
      for (let k = 1; k < scale; ++k) out.copyWithin(first + k * rowLength, first, first + rowLength);
    }
    context.putImageData(block, x * scale, y * scale);
  }

  // Copies what changed of the picture onto the canvas, then the status line over it.
  function paint() {
    const pixels = M._velmora_picture();
    if (!image) {
      image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, pixels, PictureSize * PictureSize * 4),
                            PictureSize, PictureSize);
    }
    const d = M.HEAP32.subarray(M._velmora_dirty() >> 2, (M._velmora_dirty() >> 2) + 4);
    let [x0, y0, x1, y1] = d;
    if (fullPaint) {
      [x0, y0, x1, y1] = [0, 0, PictureSize, PictureSize];
      fullPaint = false;
    }
    if (x1 > x0) putScaled(pixels, x0, y0, x1 - x0, y1 - y0);
    const version = M._velmora_status_version();
    if (version !== statusVersion) {
      statusVersion = version;
      statusBox.textContent = M.UTF8ToString(M._velmora_status());
    }
    if (!statistic.hidden) paintStatistics();
    updateMarks();
    paintCursor();
  }

  // The keyboard cursor, on its own layer over the picture so that the picture's pixels stay
  // the game's: a band two units wide in the outer colour just inside the cell's edges and
  // one unit in the inner colour inside that, a unit being the picture's whole device
  // pixels per pixel. Drawn only when it changed.
  function paintCursor() {
    const f = M.HEAP32.subarray(M._velmora_cursor() >> 2, (M._velmora_cursor() >> 2) + 8);
    const [visible, , , left, top, size, outer, inner] = f;
    const now = visible ? [left, top, size, scale].join(' ') : 'hidden';
    if (now === shownCursor) return;
    shownCursor = now;
    const context = cursorLayer.getContext('2d');
    context.clearRect(0, 0, cursorLayer.width, cursorLayer.height);
    cursorLayer.dataset.cell = visible ? f[1] + ' ' + f[2] : '';
    if (!visible) return;
    const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
    const frame = (x, y, extent, width, fill) => {
      context.fillStyle = fill;
      context.fillRect(x, y, extent, width);
      context.fillRect(x, y + extent - width, extent, width);
      context.fillRect(x, y, width, extent);
      context.fillRect(x + extent - width, y, width, extent);
    };
    const unit = scale;
    frame(left * scale, top * scale, size * scale, 2 * unit, colour(outer));
    frame(left * scale + 2 * unit, top * scale + 2 * unit, size * scale - 4 * unit, unit,
          colour(inner));
  }

  // Tells assistive technology where the cursor stands and what its cell holds.
  function reportCursor() {
    cursorReport.textContent = M.UTF8ToString(M._velmora_cursor_text());
  }

  function hideCursor() {
    M._velmora_hide_cursor();
    cursorReport.textContent = '';
    paintCursor();
  }

  // The figures come from the same drawing code as the desktop's statistics window.
  function paintStatistics() {
    const context = statisticCanvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, statisticCanvas.width, statisticCanvas.height);
    context.font = '13px "DejaVu Sans", sans-serif';
    context.textBaseline = 'top';
    const counts = [];
    for (const kind of JSON.parse(M.UTF8ToString(M._velmora_statistics()))) {
      const [x, y, text] = kind.text;
      context.fillStyle = '#fff';
      context.fillRect(x, y, Math.ceil(context.measureText(text).width), 16);
      context.fillStyle = '#000';
      context.fillText(text, x, y);
      const [left, top, size] = kind.box;
      context.fillRect(left, top, size, size);
      context.fillStyle = '#fff';
      context.fillRect(left + 1, top + 1, size - 2, size - 2);
      context.fillStyle = '#000';
      for (const [x0, y0, x1, y1] of kind.lines) {
        context.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0) + 1,
                         Math.abs(y1 - y0) + 1);
      }
      counts.push(text.replace(/^: /, ''));
    }
    statisticCanvas.dataset.counts = counts.join(' ');
    statisticCanvas.setAttribute('aria-label', 'Tiles dealt by kind: ' + counts.join(', '));
  }

  // ---- Running the game's calls ----------------------------------------------------------

  function setBusy(on) {
    busy = on;
    document.body.dataset.busy = on ? 'true' : 'false';
  }

  // Presses and commands may pause in a dialog; while one runs the window takes no input.
  // One that does not pause is carried out and painted at once, inside its event.
  async function run(name, args) {
    if (busy || ended) return;
    setBusy(true);
    try {
      const result = M.ccall(name, null, args.map(() => 'number'), args);
      if (result instanceof Promise) await result;
    } finally {
      setBusy(false);
    }
    paint();
  }

  function press(button, x, y) {
    if (x < 0 || y < 0 || x >= PictureSize || y >= PictureSize) return;
    return run('velmora_press', [button, x, y]);
  }

  async function command(id) {
    closeMenus();
    if (busy || ended) return;
    if (id === CMD.EXIT) {
      ended = true;
      statistic.hidden = true;
      $('window').hidden = true;
      $('filebar').hidden = true;
      $('ended').hidden = false;
      return;
    }
    if (id === CMD.STATISTIC) {
      const wasMarked = marks() & (1 << CMD.STATISTIC);
      M._velmora_command(id);
      // The mark is the record of the box; closing the box by its own close button leaves it.
      statistic.hidden = !!wasMarked;
      if (!wasMarked) {
        statistic.style.left = '345px';
        statistic.style.top = '20px';
      }
      paint();
      return;
    }
    await run('velmora_command', [id]);
  }

  function pictureXY(event) {
    const rect = canvas.getBoundingClientRect();
    return [Math.floor(((event.clientX - rect.left) * PictureSize) / rect.width),
            Math.floor(((event.clientY - rect.top) * PictureSize) / rect.height)];
  }

  let touch = null;
  canvas.addEventListener('pointerdown', (event) => {
    if (!M || busy) return;
    closeMenus();
    // Any mouse or touch press hides the keyboard cursor; board keys still reach the board.
    hideCursor();
    canvas.focus({ preventScroll: true });
    const [x, y] = pictureXY(event);
    if (event.pointerType === 'touch') {
      // A tap is a left press, a long press a right press, both where the finger went down.
      event.preventDefault();
      const timer = setTimeout(() => {
        touch = null;
        press(1, x, y);
      }, LongPressMs);
      touch = { id: event.pointerId, timer, x, y };
      return;
    }
    if (event.button === 0) press(0, x, y);
    else if (event.button === 2) press(1, x, y);
  });
  const endTouch = (event, cancelled) => {
    if (!touch || touch.id !== event.pointerId) return;
    clearTimeout(touch.timer);
    const { x, y } = touch;
    touch = null;
    if (!cancelled) press(0, x, y);
  };
  canvas.addEventListener('pointerup', (event) => endTouch(event, false));
  canvas.addEventListener('pointercancel', (event) => endTouch(event, true));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
  statisticCanvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- Menu bar --------------------------------------------------------------------------

  let menus = [];        // [{item, popup, bar, entries:[{element, entry}]}]
  let openMenu = -1;
  let activeEntry = -1;
  let barFocus = -1;     // Alt pressed alone: the bar is focused without an open popup

  function mnemonic(text) {
    const at = text.indexOf('&');
    return at >= 0 && at + 1 < text.length ? text[at + 1].toLowerCase() : '';
  }

  function label(element, text) {
    const at = text.indexOf('&');
    if (at < 0 || at + 1 >= text.length) {
      element.textContent = text;
      return;
    }
    element.append(text.slice(0, at));
    const u = document.createElement('u');
    u.textContent = text[at + 1];
    element.append(u, text.slice(at + 2));
  }

  function buildMenu() {
    const bars = JSON.parse(M.UTF8ToString(M._velmora_menu()));
    bars.forEach((bar, index) => {
      const item = document.createElement('div');
      item.className = 'bar-item' + (bar.help ? ' help' : '');
      item.setAttribute('role', 'menuitem');
      item.dataset.mnemonic = mnemonic(bar.text);
      label(item, bar.text);
      menubar.append(item);
      const menu = { item, bar, popup: null, entries: [] };
      if (bar.entries.length > 0) {
        const popup = document.createElement('div');
        popup.className = 'popup';
        popup.setAttribute('role', 'menu');
        popup.hidden = true;
        for (const entry of bar.entries) {
          if (entry === null) {
            const line = document.createElement('div');
            line.className = 'separator';
            popup.append(line);
            continue;
          }
          const element = document.createElement('div');
          element.className = 'entry';
          element.setAttribute('role', entry.checkable ? 'menuitemcheckbox' : 'menuitem');
          element.dataset.command = entry.id;
          label(element, entry.text);
          element.addEventListener('mouseenter', () => setActive(menu.entries.findIndex(
              (e) => e.element === element)));
          element.addEventListener('click', () => command(entry.id));
          menu.entries.push({ element, entry });
          popup.append(element);
        }
        menubar.append(popup);
        menu.popup = popup;
      } else {
        item.dataset.command = bar.id;
      }
      item.addEventListener('mousedown', (event) => {
        event.preventDefault();
        if (busy || ended) return;
        if (!menu.popup) {
          command(bar.id);
        } else if (openMenu === index) {
          closeMenus();
        } else {
          showMenu(index);
        }
      });
      item.addEventListener('mouseenter', () => {
        if (openMenu >= 0 && openMenu !== index && menu.popup) showMenu(index);
      });
      menus.push(menu);
    });
  }

  function marks() {
    return M._velmora_marks();
  }

  function updateMarks() {
    const bits = marks();
    if (bits === shownMarks) return;
    shownMarks = bits;
    for (const menu of menus) {
      for (const { element, entry } of menu.entries) {
        if (!entry.checkable) continue;
        const on = !!(bits & (1 << entry.id));
        element.classList.toggle('checked', on);
        element.setAttribute('aria-checked', on ? 'true' : 'false');
      }
    }
  }

  function showMenu(index) {
    closeMenus();
    const menu = menus[index];
    openMenu = index;
    menu.item.classList.add('open');
    menu.popup.style.left = menu.item.offsetLeft + 'px';
    menu.popup.hidden = false;
    updateMarks();
    setActive(-1);
  }

  function setActive(index) {
    if (openMenu < 0) return;
    const entries = menus[openMenu].entries;
    entries.forEach(({ element }, i) => element.classList.toggle('active', i === index));
    activeEntry = index;
  }

  function closeMenus() {
    if (openMenu < 0 && barFocus < 0) return;
    for (const menu of menus) {
      menu.item.classList.remove('open', 'focused');
      if (menu.popup) menu.popup.hidden = true;
    }
    openMenu = -1;
    activeEntry = -1;
    barFocus = -1;
  }

  function focusBar(index) {
    closeMenus();
    barFocus = index;
    menus[index].item.classList.add('focused');
  }

  document.addEventListener('mousedown', (event) => {
    if (openMenu >= 0 && !menubar.contains(event.target)) closeMenus();
  });

  function chooseBar(index) {
    const menu = menus[index];
    if (menu.popup) showMenu(index);
    else command(menu.bar.id);
  }

  // Alt with a letter opens its bar item; Alt alone focuses the bar; in an open popup a
  // letter chooses its entry, arrows move, Enter chooses and Esc closes.
  let altAlone = false;
  document.addEventListener('keydown', (event) => {
    if (!M || !modal.hidden || busy || ended) return;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (event.key === 'Alt') {
      altAlone = true;
      event.preventDefault();
      return;
    }
    altAlone = false;
    if (event.altKey && key.length === 1) {
      const index = menus.findIndex((m) => m.item.dataset.mnemonic === key);
      if (index >= 0) {
        event.preventDefault();
        chooseBar(index);
      }
      return;
    }
    if (openMenu >= 0) {
      const entries = menus[openMenu].entries;
      event.preventDefault();
      if (key === 'Escape') {
        closeMenus();
      } else if (key === 'ArrowDown' || key === 'ArrowUp') {
        const step = key === 'ArrowDown' ? 1 : entries.length - 1;
        setActive(((activeEntry < 0 ? (step === 1 ? -1 : 0) : activeEntry) + step) %
                  entries.length);
      } else if (key === 'ArrowRight' || key === 'ArrowLeft') {
        const step = key === 'ArrowRight' ? 1 : menus.length - 1;
        let next = (openMenu + step) % menus.length;
        if (!menus[next].popup) next = (next + step) % menus.length;
        showMenu(next);
      } else if (key === 'Enter' && activeEntry >= 0) {
        command(entries[activeEntry].entry.id);
      } else if (key.length === 1) {
        const hit = entries.find(({ entry }) => mnemonic(entry.text) === key);
        if (hit) command(hit.entry.id);
      }
      return;
    }
    if (barFocus >= 0) {
      event.preventDefault();
      if (key === 'Escape') closeMenus();
      else if (key === 'ArrowRight') focusBar((barFocus + 1) % menus.length);
      else if (key === 'ArrowLeft') focusBar((barFocus + menus.length - 1) % menus.length);
      else if (key === 'Enter' || key === 'ArrowDown') chooseBar(barFocus);
      else if (key.length === 1) {
        const index = menus.findIndex((m) => m.item.dataset.mnemonic === key);
        if (index >= 0) chooseBar(index);
      }
      return;
    }
    boardKey(event);
  });

  // ---- Keyboard play -----------------------------------------------------------------------

  // BoardKey numbers of the game: arrows move the cell cursor; Space, Enter and keypad Enter
  // press the left button on its cell, T and Shift+Space the right one.
  const BoardKey = { Left: 0, Right: 1, Up: 2, Down: 3, LeftPress: 4, RightPress: 5 };

  // The board's key for a key event, or null for keys left to others: anything with Ctrl,
  // Alt or Meta (the menus' mnemonics, the browser's shortcuts), Shift+Enter, the rest.
  function boardKeyOf(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    switch (event.key) {
      case 'ArrowLeft': return BoardKey.Left;
      case 'ArrowRight': return BoardKey.Right;
      case 'ArrowUp': return BoardKey.Up;
      case 'ArrowDown': return BoardKey.Down;
      case ' ': return event.shiftKey ? BoardKey.RightPress : BoardKey.LeftPress;
      case 'Enter': return event.shiftKey ? null : BoardKey.LeftPress;
      case 't': case 'T': return BoardKey.RightPress;
      default: return null;
    }
  }

  // Keys reach the board while the window has the focus: nothing else on the page (a
  // button, the file field, the statistics box) holds it. The caller has already left out
  // open dialogs and menus.
  function boardHasFocus() {
    const at = document.activeElement;
    return !at || at === document.body || at === document.documentElement ||
           at === canvas || $('window').contains(at);
  }

  function boardKey(event) {
    const key = boardKeyOf(event);
    if (key === null || !boardHasFocus()) return;
    event.preventDefault();
    // A held press key is one press; held arrows keep moving.
    if (event.repeat && (key === BoardKey.LeftPress || key === BoardKey.RightPress)) return;
    run('velmora_key', [key]).then(() => {
      if (M && !ended) reportCursor();
    });
  }
  document.addEventListener('keyup', (event) => {
    if (event.key !== 'Alt' || !altAlone || !M || !modal.hidden) return;
    altAlone = false;
    event.preventDefault();
    if (openMenu >= 0 || barFocus >= 0) closeMenus();
    else focusBar(0);
  });

  // ---- Statistics box --------------------------------------------------------------------

  statistic.querySelector('.close').addEventListener('click', () => {
    statistic.hidden = true;
  });
  statistic.querySelector('.tool-caption').addEventListener('pointerdown', (event) => {
    if (event.target.closest('.close')) return;
    const startX = event.clientX - statistic.offsetLeft;
    const startY = event.clientY - statistic.offsetTop;
    const move = (e) => {
      statistic.style.left = Math.max(0, e.clientX - startX) + 'px';
      statistic.style.top = Math.max(0, e.clientY - startY) + 'px';
    };
    const stop = () => {
      document.removeEventListener('pointermove', move);
      document.removeEventListener('pointerup', stop);
    };
    document.addEventListener('pointermove', move);
    document.addEventListener('pointerup', stop);
  });

  // ---- Dialogs ---------------------------------------------------------------------------

  let dialogUnits = null;

  // Dialog units as the old dialog manager made them: a quarter of the dialog font's average
  // letter width across, an eighth of its height down.
  function units() {
    if (dialogUnits) return dialogUnits;
    const probe = document.createElement('canvas').getContext('2d');
    probe.font = '13px "DejaVu Sans", sans-serif';
    const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
    const average = Math.round(probe.measureText(letters).width / letters.length);
    dialogUnits = { x: average / 4, y: 16 / 8 };
    return dialogUnits;
  }

  const Templates = ['ABOUT', 'HELP', 'EXMPDLG', 'TENTOP'];

  function template(name) {
    return JSON.parse(M.UTF8ToString(M._velmora_dialog(Templates.indexOf(name))));
  }

  // Builds a modal dialog from its template; resolves with the dialog when OK ends it.
  // Esc and every other way out are ignored; Enter is OK.
  function runDialog(name, fill) {
    return new Promise((resolve) => {
      const t = template(name);
      const u = units();
      const client = $('client').getBoundingClientRect();
      const dialog = document.createElement('div');
      dialog.className = 'dialog';
      dialog.id = 'dialog-' + t.name.toLowerCase();
      dialog.setAttribute('role', 'dialog');
      dialog.setAttribute('aria-modal', 'true');
      dialog.setAttribute('aria-label', t.caption);
      dialog.style.left = client.left + t.x * u.x + 'px';
      dialog.style.top = client.top + t.y * u.y + 'px';
      const caption = document.createElement('div');
      caption.className = 'caption';
      caption.textContent = t.caption;
      const body = document.createElement('div');
      body.className = 'body';
      body.style.width = t.width * u.x + 'px';
      body.style.height = t.height * u.y + 'px';
      dialog.append(caption, body);
      const controls = new Map();
      let ok = null;
      for (const c of t.controls) {
        let element;
        if (c.kind === 'edit') {
          element = document.createElement('input');
          element.type = 'text';
          element.value = c.text;
          element.spellcheck = false;
          element.autocomplete = 'off';
        } else if (c.kind === 'button') {
          element = document.createElement('button');
          element.type = 'button';
          element.textContent = c.text;
          if (c.defaultButton) element.classList.add('default');
          if (c.id === 101) ok = element;
        } else {
          element = document.createElement('div');
          element.textContent = c.text;
          if (c.center) element.classList.add('center');
        }
        element.classList.add('control');
        if (c.id >= 0) element.dataset.id = c.id;
        element.style.left = c.x * u.x + 'px';
        element.style.top = c.y * u.y + 'px';
        element.style.width = c.width * u.x + 'px';
        element.style.height = c.height * u.y + 'px';
        body.append(element);
        controls.set(c.id, element);
      }
      if (fill) fill(controls);
      const finish = () => {
        document.removeEventListener('keydown', keys, true);
        modal.hidden = true;
        modal.replaceChildren();
        resolve(controls);
      };
      const keys = (event) => {
        if (event.key === 'Escape') {
          event.preventDefault();
          event.stopPropagation();
        } else if (event.key === 'Enter') {
          event.preventDefault();
          event.stopPropagation();
          finish();
        }
      };
      document.addEventListener('keydown', keys, true);
      ok.addEventListener('click', finish);
      modal.replaceChildren(dialog);
      modal.hidden = false;
      const field = dialog.querySelector('input');
      if (field) {
        field.focus();
        field.select();
      } else {
        ok.focus();
      }
    });
  }

  function utf8Length(text) {
    return new TextEncoder().encode(text).length;
  }

  // The field takes at most 14 characters and 14 bytes, cut at a whole character.
  function limitName(field) {
    let chars = Array.from(field.value);
    while (chars.length > NameMaxChars || utf8Length(chars.join('')) > NameMaxBytes) chars.pop();
    const text = chars.join('');
    if (text !== field.value) field.value = text;
  }

  // A dialog that ends repaints the whole window, status line included, as the desktop's
  // does; inside newGame that shows the new game behind the next dialog.
  function repaintAfterDialog() {
    fullPaint = true;
    M._velmora_painted();
    paint();
  }

  page.infoDialog = async (which) => {
    await runDialog(which === 0 ? 'ABOUT' : 'HELP');
    repaintAfterDialog();
  };

  page.askName = async () => {
    const controls = await runDialog('EXMPDLG', (c) => {
      const field = c.get(100);
      field.addEventListener('input', () => limitName(field));
    });
    repaintAfterDialog();
    return controls.get(100).value;
  };

  page.showTopTen = async (table) => {
    await runDialog('TENTOP', (c) => {
      c.get(104).textContent = table.level;
      table.places.forEach(([name, score], k) => {
        // Names are shown as plain text, never as markup.
        c.get(201 + k).textContent = name;
        c.get(211 + k).textContent = String(score);
      });
    });
    repaintAfterDialog();
  };

  // ---- Scores in IndexedDB, download and upload -------------------------------------------

  function syncScores(populate) {
    return new Promise((resolve) => {
      M.FS.syncfs(populate, (error) => {
        if (error) console.warn('velmora: scores storage: ' + error);
        resolve();
      });
    });
  }

  page.storeScores = () => syncScores(false);

  $('download').addEventListener('click', () => {
    if (!M) return;
    // The file's bytes as they are: a name in an old code page is no UTF-8 and must not be
    // turned into replacement characters. The text holds no NUL (names never do).
    const start = M._velmora_scores_file();
    let end = start;
    while (M.HEAPU8[end] !== 0) ++end;
    const bytes = M.HEAPU8.slice(start, end);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = 'velmora.dat';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  $('upload').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || !M || busy) return;
    const note = $('filenote');
    // Busy from the start: a press or command that began while the file is read could
    // pause in a dialog, and the table must not change under it.
    setBusy(true);
    let taken = 0;
    try {
      // The table file is a few kilobytes; the loader reads at most its first megabyte.
      const bytes = new Uint8Array(await file.slice(0, 1 << 20).arrayBuffer());
      M.FS.writeFile(UploadFile, bytes);
      // Saving can pause (its file sync waits for IndexedDB), so the call is awaited whole
      // before the stored files are synced.
      const result = M.ccall('velmora_load_scores', 'number', [], []);
      taken = result instanceof Promise ? await result : result;
    } catch (error) {
      console.warn('velmora: ' + file.name + ': ' + error);
    } finally {
      setBusy(false);
    }
    await syncScores(false);
    note.textContent = taken ? 'Scores loaded from ' + file.name : 'Could not read ' + file.name;
  });

  // The page's icon is the program's own, drawn by the same code.
  function setIcon() {
    const size = 32;
    const pixels = M._velmora_icon();
    const c = document.createElement('canvas');
    c.width = size;
    c.height = size;
    c.getContext('2d').putImageData(
        new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer.slice(pixels, pixels + size * size * 4)),
                      size, size), 0, 0);
    document.querySelector('link[rel="icon"]').href = c.toDataURL('image/png');
  }

  // ---- Start-up --------------------------------------------------------------------------

  function startClock() {
    // A fixed clock for reproducible games (?clock=0..999); the real clock otherwise.
    const value = new URLSearchParams(location.search).get('clock');
    if (value === null || !/^\d{1,3}$/.test(value)) return -1;
    return Number(value);
  }

  window.Module = {
    velmoraPage: page,
    onRuntimeInitialized: async () => {
      performance.mark('velmora-runtime');
      const module = window.Module;
      try {
        module.FS.mkdir(ScoresDir);
        module.FS.mount(module.IDBFS, {}, ScoresDir);
      } catch (error) {
        console.warn('velmora: no scores storage: ' + error);
      }
      M = module;
      await syncScores(true);
      performance.mark('velmora-scores-read');
      M._velmora_start(startClock());
      buildMenu();
      setIcon();
      canvas.setAttribute('aria-label', M.UTF8ToString(M._velmora_board_text(0)));
      $('board-description').textContent = M.UTF8ToString(M._velmora_board_text(1));
      layout();
      paint();
      performance.mark('velmora-first-picture');
      document.body.dataset.ready = 'true';
      window.dispatchEvent(new Event('velmora-ready'));
    },
  };

  // A change of the device pixel ratio (zoom, another screen) is a repaint.
  const watchRatio = () => {
    matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
        .addEventListener('change', () => {
          if (M) {
            layout();
            M._velmora_painted();
            paint();
          }
          watchRatio();
        }, { once: true });
  };
  watchRatio();
})();
