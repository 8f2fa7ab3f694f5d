#include "examples/demo_rom.h"

#include <algorithm>
#include <string>

#include "core/bus/io_registers.h"
#include "core/cart/cart_type.h"
#include "examples/assembler.h"
#include "examples/demo_graphics.h"
#include "video/lcd_layout.h"

namespace vantor::demo {

namespace {

constexpr size_t kRomSize = 32768;

// Cartridge layout.
constexpr uint16_t kVblankVector = 0x0040;
constexpr uint16_t kEntryPoint = 0x0100;
constexpr uint16_t kHeaderDestination = 0x014A;
constexpr uint16_t kGlobalChecksum = 0x014E;
constexpr uint16_t kCodeStart = 0x0150;
constexpr uint8_t kRomOnly = 0x00;
constexpr uint8_t kRom32KiB = 0x00;
constexpr uint8_t kNoRam = 0x00;
constexpr uint8_t kOutsideJapan = 0x01;

// Video memory.
constexpr uint16_t kVideoRam = 0x8000;
constexpr uint16_t kSceneTiles = kVideoRam;
constexpr uint16_t kFontTiles = 0x8800;
constexpr uint16_t kBackgroundMap = kVideoRam + kMapLow;
constexpr uint16_t kWindowMap = kVideoRam + kMapHigh;

// I/O registers (their offsets and bits are the emulator's own) and high RAM.
constexpr uint16_t io(IoOffset offset) { return static_cast<uint16_t>(0xFF00 | offset); }
constexpr uint16_t kHighRam = 0xFF80;  // where the OAM DMA routine runs
constexpr uint16_t kStackTop = 0xFFFE;

constexpr uint8_t kFirstVblankLine = kScreenHeight;
constexpr uint8_t kLcdcDisplayBit = 7;
constexpr uint8_t kIdentityShades = 0xE4;  // colour number n shows shade n
constexpr uint8_t kInverseShades = 0x1B;   // colour number n shows shade 3 - n

// P1: a 0 in bit 4 selects the directions, in bit 5 the buttons.
constexpr uint8_t kSelectDirections = 0x20;
constexpr uint8_t kSelectButtons = 0x10;
constexpr uint8_t kSelectNothing = 0x30;
constexpr uint8_t kLowNibble = 0x0F;

// The pad as read_pad leaves it, a 1 for each button held.
enum PadBit : uint8_t { kRight, kLeft, kUp, kDown, kButtonA, kButtonB, kSelect, kStart };
constexpr uint8_t pad_mask(PadBit bit) { return static_cast<uint8_t>(1 << bit); }

// Work RAM.
constexpr uint16_t kShadowOam = 0xC000;   // copied to OAM by DMA at every V-blank
constexpr uint16_t kVblankFlag = 0xC100;  // set by the V-blank handler
constexpr uint16_t kPadHeld = 0xC101;
constexpr uint16_t kPadPressed = 0xC102;  // held now but not at the previous frame
constexpr uint16_t kScene = 0xC103;
// The objects of a game, set from initial_objects() when it starts.
constexpr uint16_t kObjects = 0xC104;
constexpr uint16_t kClockFrames = kObjects + 0;
constexpr uint16_t kClockOnes = kObjects + 1;
constexpr uint16_t kClockTens = kObjects + 2;
constexpr uint16_t kPlayerX = kObjects + 3;
constexpr uint16_t kPlayerY = kObjects + 4;
constexpr uint16_t kPlayerFlags = kObjects + 5;
// A bouncer is four bytes: x, its step, y, its step.
constexpr uint16_t kBall = kObjects + 6;
constexpr uint16_t kGhost = kObjects + 10;
constexpr uint16_t kMoonX = kObjects + 14;
constexpr uint16_t kObjectsEnd = kObjects + 15;
constexpr uint16_t kStepToY = 2;

// Sprite positions count as OAM does: 8 more than the screen x, 16 more
// than the screen y. The field lies inside the walls, above the status bar.
constexpr uint8_t kFieldLeft = 16;
constexpr uint8_t kFieldRight = 152;
constexpr uint8_t kFieldTop = 24;
constexpr uint8_t kFieldBottom = 136;
constexpr uint8_t kStatusBarY = 136;
constexpr uint8_t kWindowAtLeftEdge = kWindowXOffset;
constexpr uint8_t kMoonY = 48;
constexpr uint8_t kFlipX = 0x20;
constexpr uint8_t kFramesPerSecond = 60;
constexpr uint8_t kDigitLimit = 10;
constexpr uint8_t kDmaWaitLoops = 40;  // 160 machine cycles, the length of a DMA

enum Scene : uint8_t { kSceneTitle, kScenePlay, kSceneSecond, kSceneSea };

// The sea is reached from the second screen by a fade with the LCD left on,
// as many games change scenes: the picture fades to white through BGP, the
// new tiles are copied a quarter per frame while it is white, and it fades
// back in.
constexpr uint8_t kFadeOut[] = {0x06, 0x01, 0x00};  // from the second screen's inverse shades to white
constexpr uint8_t kFadeIn[] = {0x40, 0x90, kIdentityShades};
constexpr uint8_t kFadeStepFrames = 4;
constexpr uint8_t kWhiteFrames = 8;
constexpr uint16_t kSeaTileChunks = 4;

std::vector<uint8_t> initial_objects() {
  std::vector<uint8_t> objects(kObjectsEnd - kObjects, 0);
  auto set = [&objects](uint16_t address, uint8_t value) { objects.at(address - kObjects) = value; };
  set(kPlayerX, 80);
  set(kPlayerY, 80);
  set(kBall, 40);
  set(kBall + 1, 1);
  set(kBall + kStepToY, 60);
  set(kBall + kStepToY + 1, 1);
  set(kGhost, 120);
  set(kGhost + 1, 0xFF);  // a step of -1
  set(kGhost + kStepToY, 100);
  set(kGhost + kStepToY + 1, 0xFF);
  return objects;
}

// Bytes placed after the code, under a label.
struct Block {
  std::string label;
  std::vector<uint8_t> bytes;
  uint16_t size() const { return static_cast<uint16_t>(bytes.size()); }
};

// What switching to a scene loads and sets.
struct SceneSetup {
  std::string entry;  // label of the routine that switches to the scene
  Scene scene;
  const Block& tiles;
  const Block& map;
  uint8_t bgp;
  uint8_t lcdc;
  std::string prepare;  // routine run before the LCD goes on again, or ""
};

class DemoWriter {
 public:
  std::vector<uint8_t> build();

 private:
  void interrupt_vector();
  void entry_point();
  void dma_routine();
  void start();
  void main_loop();
  void enter_scene(const SceneSetup& setup);
  void title_update();
  void play_update();
  void prepare_play();
  void move_player();
  void step_if_held(PadBit button, uint16_t coordinate, uint8_t limit, bool increase);
  void bounce();
  void bounce_axis();
  void tick_clock();
  void draw_play_sprites();
  void second_update();
  void draw_second_sprites();
  void fade_to_sea();
  void sea_update();
  void wait_frames();
  void read_pad();
  void lcd_off();
  void clear();
  void copy_screen();
  void load(const Block& block, uint16_t destination);
  void sprite_byte(uint8_t value);
  void sprite_byte_from(uint16_t address);
  void place_data();

  Assembler a_{kRomSize};
  const Block font_{"font", font_tiles()};
  const Block title_tiles_{"title_tiles", title_tiles()};
  const Block play_tiles_{"play_tiles", play_tiles()};
  const Block second_tiles_{"second_tiles", second_tiles()};
  const Block sea_tiles_{"sea_tiles", sea_tiles()};
  const Block title_map_{"title_map", title_map()};
  const Block play_map_{"play_map", play_map()};
  const Block second_map_{"second_map", second_map()};
  const Block sea_map_{"sea_map", sea_map()};
  const Block status_bar_{"status_bar", status_bar()};
  const Block initial_objects_{"initial_objects", initial_objects()};
  const SceneSetup title_{"enter_title",
                          kSceneTitle,
                          title_tiles_,
                          title_map_,
                          kIdentityShades,
                          kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcBackgroundOn,
                          ""};
  const SceneSetup play_{
      "enter_play",
      kScenePlay,
      play_tiles_,
      play_map_,
      kIdentityShades,
      kLcdcDisplayOn | kLcdcWindowMapHigh | kLcdcWindowOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn,
      "prepare_play"};
  const SceneSetup second_{
      "enter_second",       kSceneSecond,   second_tiles_,
      second_map_,          kInverseShades, kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn,
      "draw_second_sprites"};
};

std::vector<uint8_t> DemoWriter::build() {
  interrupt_vector();
  entry_point();
  a_.org(kCodeStart);
  dma_routine();
  start();
  main_loop();
  for (const SceneSetup* setup : {&title_, &play_, &second_}) enter_scene(*setup);
  title_update();
  play_update();
  prepare_play();
  move_player();
  bounce();
  bounce_axis();
  tick_clock();
  draw_play_sprites();
  second_update();
  draw_second_sprites();
  fade_to_sea();
  sea_update();
  wait_frames();
  read_pad();
  lcd_off();
  copy_routine(a_, "copy");
  clear();
  copy_screen();
  place_data();
  return a_.image();
}

// The handler only raises a flag for the main loop, so it needs no register
// but HL.
void DemoWriter::interrupt_vector() {
  a_.org(kVblankVector);
  a_.push(R16::HL);
  a_.ld(R16::HL, kVblankFlag);
  a_.ld(R8::AtHl, 1);
  a_.pop(R16::HL);
  a_.reti();
}

void DemoWriter::entry_point() {
  a_.org(kEntryPoint);
  a_.nop();
  a_.jp("start");
}

// Copied to high RAM at start: during a DMA the processor can reach nothing
// else. A holds the source page.
void DemoWriter::dma_routine() {
  a_.label("dma_routine");
  a_.ldh_at_a(io(kDma));
  a_.ld(R8::A, kDmaWaitLoops);
  a_.label("dma_wait");
  a_.dec(R8::A);
  a_.jr(Cond::NZ, "dma_wait");
  a_.ret();
  a_.label("dma_routine_end");
}

void DemoWriter::start() {
  a_.label("start");
  a_.di();
  a_.ld(R16::SP, kStackTop);
  a_.call("lcd_off");
  a_.ld(R16::HL, kShadowOam);
  a_.ld(R16::BC, static_cast<uint16_t>(kObjectsEnd - kShadowOam));
  a_.call("clear");
  a_.ld(R16::HL, "dma_routine");
  a_.ld(R16::DE, kHighRam);
  a_.ld(R16::BC, static_cast<uint16_t>(a_.address_of("dma_routine_end") - a_.address_of("dma_routine")));
  a_.call("copy");
  load(font_, kFontTiles);
  a_.ld(R8::A, kIdentityShades);
  a_.ldh_at_a(io(kObp0));
  a_.xor_(R8::A);
  a_.ldh_at_a(io(kScx));
  a_.ldh_at_a(io(kScy));
  a_.call(title_.entry);
  a_.ld(R8::A, kIntVblank);
  a_.ldh_at_a(io(kIe));
  a_.xor_(R8::A);
  a_.ldh_at_a(io(kIf));
  a_.ei();
}

// One pass per frame: sleep until the V-blank handler has run, show the
// sprites of the previous pass, read the pad and run the scene's update.
void DemoWriter::main_loop() {
  a_.label("main_loop");
  a_.ld(R8::B, 1);
  a_.call("wait_frames");
  a_.ld(R8::A, kShadowOam >> 8);
  a_.call(kHighRam);
  a_.call("read_pad");
  a_.ld_a_at(kScene);
  const std::pair<Scene, std::string> updates[] = {{kSceneTitle, "title_update"},
                                                   {kScenePlay, "play_update"},
                                                   {kSceneSecond, "second_update"},
                                                   {kSceneSea, "sea_update"}};
  for (const auto& [scene, update] : updates) {
    const std::string next = a_.unique("not_" + update);
    a_.cp(static_cast<uint8_t>(scene));
    a_.jr(Cond::NZ, next);
    a_.call(update);
    a_.jr("main_loop");
    a_.label(next);
  }
  // No other scene exists; should the variable ever hold one, the game
  // waits on, rather than running whatever follows.
  a_.jr("main_loop");
}

// Scenes change with the LCD off: the tiles and the map are loaded, and the
// LCD goes on again with the scene's settings.
void DemoWriter::enter_scene(const SceneSetup& setup) {
  a_.label(setup.entry);
  a_.call("lcd_off");
  load(setup.tiles, kSceneTiles);
  a_.ld(R16::HL, setup.map.label);
  a_.ld(R16::DE, kBackgroundMap);
  a_.ld(R8::B, kScreenRows);
  a_.call("copy_screen");
  a_.ld(R8::A, setup.bgp);
  a_.ldh_at_a(io(kBgp));
  a_.ld(R8::A, setup.scene);
  a_.ld_at_a(kScene);
  a_.ld(R16::HL, kShadowOam);
  a_.ld(R16::BC, kOamSize);
  a_.call("clear");
  if (!setup.prepare.empty()) a_.call(setup.prepare);
  a_.ld(R8::A, kShadowOam >> 8);
  a_.call(kHighRam);
  a_.ld(R8::A, setup.lcdc);
  a_.ldh_at_a(io(kLcdc));
  a_.ret();
}

// Start begins a game from its first state.
void DemoWriter::title_update() {
  a_.label("title_update");
  a_.ld_a_at(kPadPressed);
  a_.and_(pad_mask(kStart));
  a_.ret(Cond::Z);
  a_.ld(R16::HL, initial_objects_.label);
  a_.ld(R16::DE, kObjects);
  a_.ld(R16::BC, initial_objects_.size());
  a_.call("copy");
  a_.jp(play_.entry);
}

void DemoWriter::play_update() {
  a_.label("play_update");
  a_.ld_a_at(kPadPressed);
  a_.and_(pad_mask(kSelect));
  a_.jp(Cond::NZ, second_.entry);
  a_.call("move_player");
  a_.ld(R16::HL, kBall);
  a_.call("bounce");
  a_.ld(R16::HL, kGhost);
  a_.call("bounce");
  a_.call("tick_clock");
  a_.jp("draw_play_sprites");
}

// The status bar is the window's first row, shown over the last eight lines.
void DemoWriter::prepare_play() {
  a_.label("prepare_play");
  a_.ld(R16::HL, status_bar_.label);
  a_.ld(R16::DE, kWindowMap);
  a_.ld(R8::B, 1);
  a_.call("copy_screen");
  a_.call("draw_clock");
  a_.ld(R8::A, kStatusBarY);
  a_.ldh_at_a(io(kWy));
  a_.ld(R8::A, kWindowAtLeftEdge);
  a_.ldh_at_a(io(kWx));
  a_.jp("draw_play_sprites");
}

void DemoWriter::move_player() {
  a_.label("move_player");
  step_if_held(kRight, kPlayerX, kFieldRight, true);
  step_if_held(kLeft, kPlayerX, kFieldLeft, false);
  step_if_held(kUp, kPlayerY, kFieldTop, false);
  step_if_held(kDown, kPlayerY, kFieldBottom, true);
  a_.ret();
}

// One pixel towards the limit while the button is held; sideways steps also
// turn the player to face the way it goes.
void DemoWriter::step_if_held(PadBit button, uint16_t coordinate, uint8_t limit, bool increase) {
  const std::string skip = a_.unique("not_held");
  a_.ld_a_at(kPadHeld);
  a_.bit(button, R8::A);
  a_.jr(Cond::Z, skip);
  a_.ld(R16::HL, coordinate);
  a_.ld(R8::A, R8::AtHl);
  a_.cp(limit);
  a_.jr(Cond::Z, skip);
  if (increase) {
    a_.inc(R8::AtHl);
  } else {
    a_.dec(R8::AtHl);
  }
  if (button == kRight || button == kLeft) {
    a_.ld(R8::A, button == kLeft ? kFlipX : 0);
    a_.ld_at_a(kPlayerFlags);
  }
  a_.label(skip);
}

// HL: a bouncer. Moves it one step on both axes within the field.
void DemoWriter::bounce() {
  a_.label("bounce");
  a_.ld(R8::B, kFieldLeft);
  a_.ld(R8::C, kFieldRight);
  a_.call("bounce_axis");
  a_.ld(R8::B, kFieldTop);
  a_.ld(R8::C, kFieldBottom);
  a_.jp("bounce_axis");
}

// HL: a position followed by its step; B and C: the lowest and highest
// position. Adds the step and turns it round at either limit; HL is left on
// the byte after the step.
void DemoWriter::bounce_axis() {
  a_.label("bounce_axis");
  a_.ld_a_hli();
  a_.add(R8::AtHl);
  a_.dec(R16::HL);
  a_.ld_hli_a();
  a_.cp(R8::B);
  a_.jr(Cond::Z, "bounce_turn");
  a_.jr(Cond::C, "bounce_turn");
  a_.cp(R8::C);
  a_.jr(Cond::C, "bounce_done");
  a_.label("bounce_turn");
  a_.xor_(R8::A);
  a_.sub(R8::AtHl);
  a_.ld(R8::AtHl, R8::A);
  a_.label("bounce_done");
  a_.inc(R16::HL);
  a_.ret();
}

// Counts the seconds played, in two decimal digits that wrap after 99.
void DemoWriter::tick_clock() {
  a_.label("tick_clock");
  a_.ld(R16::HL, kClockFrames);
  a_.inc(R8::AtHl);
  a_.ld(R8::A, R8::AtHl);
  a_.cp(kFramesPerSecond);
  a_.ret(Cond::NZ);
  a_.ld(R8::AtHl, 0);
  for (int digit = 0; digit < 2; ++digit) {
    a_.inc(R16::HL);
    a_.inc(R8::AtHl);
    a_.ld(R8::A, R8::AtHl);
    a_.cp(kDigitLimit);
    a_.jr(Cond::NZ, "draw_clock");
    a_.ld(R8::AtHl, 0);
  }
  a_.label("draw_clock");
  a_.ld_a_at(kClockTens);
  a_.add(font_tile('0'));
  a_.ld_at_a(kWindowMap + kClockColumn);
  a_.ld_a_at(kClockOnes);
  a_.add(font_tile('0'));
  a_.ld_at_a(kWindowMap + kClockColumn + 1);
  a_.ret();
}

void DemoWriter::draw_play_sprites() {
  a_.label("draw_play_sprites");
  a_.ld(R16::HL, kShadowOam);
  sprite_byte_from(kPlayerY);
  sprite_byte_from(kPlayerX);
  sprite_byte(kPlayPlayer);
  sprite_byte_from(kPlayerFlags);
  for (const auto& [bouncer, tile] : {std::pair{kBall, kPlayBall}, std::pair{kGhost, kPlayGhost}}) {
    sprite_byte_from(bouncer + kStepToY);
    sprite_byte_from(bouncer);
    sprite_byte(tile);
    sprite_byte(0);
  }
  a_.ret();
}

// Select or B goes back to the playfield, A fades to the sea; meanwhile the
// moon drifts.
void DemoWriter::second_update() {
  a_.label("second_update");
  a_.ld_a_at(kPadPressed);
  a_.and_(pad_mask(kSelect) | pad_mask(kButtonB));
  a_.jp(Cond::NZ, play_.entry);
  a_.ld_a_at(kPadPressed);
  a_.and_(pad_mask(kButtonA));
  a_.jp(Cond::NZ, "fade_to_sea");
  a_.ld(R16::HL, kMoonX);
  a_.inc(R8::AtHl);
  a_.jp("draw_second_sprites");
}

void DemoWriter::draw_second_sprites() {
  a_.label("draw_second_sprites");
  a_.ld(R16::HL, kShadowOam);
  sprite_byte(kMoonY);
  sprite_byte_from(kMoonX);
  sprite_byte(kSecondMoon);
  sprite_byte(0);
  a_.ret();
}

void DemoWriter::fade_to_sea() {
  a_.label("fade_to_sea");
  for (uint8_t shades : kFadeOut) {
    a_.ld(R8::A, shades);
    a_.ldh_at_a(io(kBgp));
    a_.ld(R8::B, kFadeStepFrames);
    a_.call("wait_frames");
  }
  a_.ld(R16::HL, kShadowOam);
  a_.ld(R16::BC, kOamSize);
  a_.call("clear");
  a_.ld(R8::A, kShadowOam >> 8);
  a_.call(kHighRam);
  // copy leaves HL and DE where the next part starts, and waiting keeps them.
  a_.ld(R16::HL, sea_tiles_.label);
  a_.ld(R16::DE, kSceneTiles);
  for (uint16_t part = 0; part < kSeaTileChunks; ++part) {
    a_.ld(R16::BC, static_cast<uint16_t>(sea_tiles_.size() / kSeaTileChunks));
    a_.call("copy");
    a_.ld(R8::B, 1);
    a_.call("wait_frames");
  }
  a_.ld(R16::HL, sea_map_.label);
  a_.ld(R16::DE, kBackgroundMap);
  a_.ld(R8::B, kScreenRows);
  a_.call("copy_screen");
  a_.ld(R8::A, kSceneSea);
  a_.ld_at_a(kScene);
  a_.ld(R8::B, kWhiteFrames);
  a_.call("wait_frames");
  for (uint8_t shades : kFadeIn) {
    a_.ld(R8::A, shades);
    a_.ldh_at_a(io(kBgp));
    a_.ld(R8::B, kFadeStepFrames);
    a_.call("wait_frames");
  }
  a_.ret();
}

// B or Select goes back to the second screen.
void DemoWriter::sea_update() {
  a_.label("sea_update");
  a_.ld_a_at(kPadPressed);
  a_.and_(pad_mask(kSelect) | pad_mask(kButtonB));
  a_.ret(Cond::Z);
  a_.jp(second_.entry);
}

// B: frames to let pass, at least 1; the V-blank handler counts them.
void DemoWriter::wait_frames() {
  a_.label("wait_frames");
  a_.halt();
  a_.ld_a_at(kVblankFlag);
  a_.and_(R8::A);
  a_.jr(Cond::Z, "wait_frames");
  a_.xor_(R8::A);
  a_.ld_at_a(kVblankFlag);
  a_.dec(R8::B);
  a_.jr(Cond::NZ, "wait_frames");
  a_.ret();
}

// P1 gives four buttons at a time, a 0 for each one pressed. Each group is
// read twice, as games do to let the lines settle.
void DemoWriter::read_pad() {
  a_.label("read_pad");
  a_.ld(R8::A, kSelectDirections);
  a_.ldh_at_a(io(kP1));
  a_.ldh_a_at(io(kP1));
  a_.ldh_a_at(io(kP1));
  a_.and_(kLowNibble);
  a_.ld(R8::B, R8::A);
  a_.ld(R8::A, kSelectButtons);
  a_.ldh_at_a(io(kP1));
  a_.ldh_a_at(io(kP1));
  a_.ldh_a_at(io(kP1));
  a_.and_(kLowNibble);
  for (int shift = 0; shift < 4; ++shift) a_.add(R8::A);
  a_.or_(R8::B);
  a_.xor_(0xFF);
  a_.ld(R8::B, R8::A);
  a_.ld_a_at(kPadHeld);
  a_.xor_(0xFF);
  a_.and_(R8::B);
  a_.ld_at_a(kPadPressed);
  a_.ld(R8::A, R8::B);
  a_.ld_at_a(kPadHeld);
  a_.ld(R8::A, kSelectNothing);
  a_.ldh_at_a(io(kP1));
  a_.ret();
}

// The LCD may only be switched off during V-blank.
void DemoWriter::lcd_off() {
  a_.label("lcd_off");
  a_.ldh_a_at(io(kLcdc));
  a_.bit(kLcdcDisplayBit, R8::A);
  a_.ret(Cond::Z);
  a_.label("lcd_off_wait");
  a_.ldh_a_at(io(kLy));
  a_.cp(kFirstVblankLine);
  a_.jr(Cond::C, "lcd_off_wait");
  a_.xor_(R8::A);
  a_.ldh_at_a(io(kLcdc));
  a_.ret();
}

// HL: destination, BC: byte count (at least 1). Fills with zeros.
void DemoWriter::clear() {
  a_.label("clear");
  a_.xor_(R8::A);
  a_.ld_hli_a();
  a_.dec(R16::BC);
  a_.ld(R8::A, R8::B);
  a_.or_(R8::C);
  a_.jr(Cond::NZ, "clear");
  a_.ret();
}

// HL: screen-map entries, 20 to a row; DE: the map's first entry; B: rows.
void DemoWriter::copy_screen() {
  a_.label("copy_screen");
  a_.ld(R8::C, kScreenColumns);
  a_.label("copy_screen_entry");
  a_.ld_a_hli();
  a_.ld_at_a(R16::DE);
  a_.inc(R16::DE);
  a_.dec(R8::C);
  a_.jr(Cond::NZ, "copy_screen_entry");
  a_.ld(R8::A, R8::E);
  a_.add(static_cast<uint8_t>(kMapWidth - kScreenColumns));
  a_.ld(R8::E, R8::A);
  a_.ld(R8::A, R8::D);
  a_.adc(0);
  a_.ld(R8::D, R8::A);
  a_.dec(R8::B);
  a_.jr(Cond::NZ, "copy_screen");
  a_.ret();
}

void DemoWriter::load(const Block& block, uint16_t destination) {
  a_.ld(R16::HL, block.label);
  a_.ld(R16::DE, destination);
  a_.ld(R16::BC, block.size());
  a_.call("copy");
}

// HL walks the shadow OAM.
void DemoWriter::sprite_byte(uint8_t value) {
  a_.ld(R8::A, value);
  a_.ld_hli_a();
}

void DemoWriter::sprite_byte_from(uint16_t address) {
  a_.ld_a_at(address);
  a_.ld_hli_a();
}

void DemoWriter::place_data() {
  for (const Block* block : {&font_, &title_tiles_, &play_tiles_, &second_tiles_, &sea_tiles_, &title_map_, &play_map_,
                             &second_map_, &sea_map_, &status_bar_, &initial_objects_}) {
    a_.label(block->label);
    a_.db(block->bytes);
  }
}

// The logo, the title, a ROM-only cartridge of 32 KiB without RAM, and both
// checksums: what the console checks before it starts a cartridge.
void write_header(std::vector<uint8_t>& rom) {
  std::copy(kLogo.begin(), kLogo.end(), rom.begin() + kHeaderLogo);
  for (size_t i = 0; i < kDemoTitle.size() && i < kHeaderTitleLength; ++i) rom[kHeaderTitle + i] = kDemoTitle[i];
  rom[kHeaderType] = kRomOnly;
  rom[kHeaderRomSize] = kRom32KiB;
  rom[kHeaderRamSize] = kNoRam;
  rom[kHeaderDestination] = kOutsideJapan;
  rom[kHeaderChecksum] = header_checksum(rom.data());
  uint16_t sum = 0;
  for (size_t address = 0; address < rom.size(); ++address) {
    if (address != kGlobalChecksum && address != kGlobalChecksum + 1u) sum = static_cast<uint16_t>(sum + rom[address]);
  }
  rom[kGlobalChecksum] = static_cast<uint8_t>(sum >> 8);
  rom[kGlobalChecksum + 1] = static_cast<uint8_t>(sum);
}

}  // namespace

std::vector<uint8_t> build_demo_rom() {
  std::vector<uint8_t> rom = DemoWriter().build();
  write_header(rom);
  return rom;
}

}  // namespace vantor::demo
