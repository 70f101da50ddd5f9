# The web game's libraries, compiled file by file for WebAssembly with no configure step: the sources'
# own configuration for Emscripten, or the few settings given here. One make run holds every file of
# every library, so all cores have work until the last file. scripts/web-deps runs it with BUILD (the
# objects and generated headers), PREFIX (the archives) and the source folder of each library.

# emcc is a Python program that starts clang with the flags it prints for --cflags. Asking it once and
# starting clang directly gives the same objects, byte for byte, without emcc's start-up for each of the
# three hundred files (half the time of the whole build on two cores).
EMCC_FLAGS := $(shell emcc --cflags)
LLVM_ROOT := $(shell em-config LLVM_ROOT)
LLVM_VERSION := $(filter-out None,$(shell em-config CLANG_ADD_VERSION))
CC := $(LLVM_ROOT)/clang$(if $(LLVM_VERSION),-$(LLVM_VERSION)) $(EMCC_FLAGS)
CXX := $(LLVM_ROOT)/clang++$(if $(LLVM_VERSION),-$(LLVM_VERSION)) $(EMCC_FLAGS)
AR := emar
OPT := -O2 -DNDEBUG

# $(eval $(call library,NAME,ARCHIVE)): $(NAME_SOURCES), paths below the folder $(NAME), compiled with
# $(NAME_FLAGS) into $(PREFIX)/lib/ARCHIVE.
define library
$(1)_OBJECTS := $$(patsubst %,$$(BUILD)/$(1)/%.o,$$($(1)_SOURCES))
$$(BUILD)/$(1)/%.c.o: $$($(1))/%.c
	@mkdir -p $$(@D)
	$$(CC) $$(OPT) $$($(1)_FLAGS) -c $$< -o $$@
$$(BUILD)/$(1)/%.cpp.o: $$($(1))/%.cpp
	@mkdir -p $$(@D)
	$$(CXX) $$(OPT) $$($(1)_FLAGS) -c $$< -o $$@
$$(PREFIX)/lib/$(2): $$($(1)_OBJECTS)
	@mkdir -p $$(@D)
	$$(AR) rcs $$@ $$^
all: $$(PREFIX)/lib/$(2)
endef

# Paths of the files matching the patterns below the folder $(1).
sources = $(patsubst $(1)/%,%,$(wildcard $(addprefix $(1)/,$(2))))

.PHONY: all
# SQLite's single file is the longest job: first, so the other files fill the other cores around it.
all: $(PREFIX)/lib/libsqlite3.a

# SQLite: the single-file form is generated natively (it needs tclsh), then compiled. The native build
# gets none of this file's settings.
SQLITE_FILE := $(BUILD)/sqlite/sqlite3.c
$(SQLITE_FILE):
	@mkdir -p $(@D)
	cd $(@D) && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u CC sh -c \
	  '$(SQLITE)/configure --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1'
$(BUILD)/sqlite/sqlite3.o: $(SQLITE_FILE)
	$(CC) $(OPT) -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c $< -o $@
$(PREFIX)/lib/libsqlite3.a: $(BUILD)/sqlite/sqlite3.o
	@mkdir -p $(@D)
	$(AR) rcs $@ $^

ZLIB_SOURCES := $(addsuffix .c,adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
  inflate inftrees trees uncompr zutil)
ZLIB_FLAGS := -DHAVE_UNISTD_H -DHAVE_STDARG_H
$(eval $(call library,ZLIB,libz.a))

# libpng's default configuration header ships ready-made.
PNG_SOURCES := $(addsuffix .c,png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
  pngtrans pngwio pngwrite pngwtran pngwutil)
PNG_FLAGS := -I$(BUILD)/PNG -I$(PNG) -I$(ZLIB)
$(eval $(call library,PNG,libpng16.a))
$(PNG_OBJECTS): $(BUILD)/PNG/pnglibconf.h
$(BUILD)/PNG/pnglibconf.h: $(PNG)/scripts/pnglibconf.h.prebuilt
	@mkdir -p $(@D)
	cp $< $@

# libjpeg-turbo without SIMD (none for wasm), with arithmetic coding and memory sources as its defaults;
# scripts/web-deps writes its configuration headers into $(BUILD)/JPEG.
JPEG_SOURCES := $(addsuffix .c,jcapimin jcapistd jccoefct jccolor jcdctmgr jchuff jcicc jcinit jcmainct \
  jcmarker jcmaster jcomapi jcparam jcphuff jcprepct jcsample jctrans jdapimin jdapistd jdatadst jdatasrc \
  jdcoefct jdcolor jddctmgr jdhuff jdicc jdinput jdmainct jdmarker jdmaster jdmerge jdphuff jdpostct \
  jdsample jdtrans jerror jfdctflt jfdctfst jfdctint jidctflt jidctfst jidctint jidctred jquant1 jquant2 \
  jutils jmemmgr jmemnobs jaricom jcarith jdarith jsimd_none)
JPEG_FLAGS := -I$(BUILD)/JPEG -I$(JPEG)
$(eval $(call library,JPEG,libjpeg.a))

# FreeType with the set of modules it ships enabled, inflating through the shared zlib (its own copy would
# clash with it at link time), reading files through the Unix calls.
FREETYPE_SOURCES := src/autofit/autofit.c $(addprefix src/base/,$(addsuffix .c,ftbase ftbbox ftbdf ftbitmap \
  ftcid ftdebug ftfstype ftgasp ftglyph ftgxval ftinit ftmm ftotval ftpatent ftpfr ftstroke ftsynth \
  fttype1 ftwinfnt)) src/bdf/bdf.c src/bzip2/ftbzip2.c src/cache/ftcache.c src/cff/cff.c \
  src/cid/type1cid.c src/gzip/ftgzip.c src/lzw/ftlzw.c src/pcf/pcf.c src/pfr/pfr.c src/psaux/psaux.c \
  src/pshinter/pshinter.c src/psnames/psnames.c src/raster/raster.c src/sdf/sdf.c src/sfnt/sfnt.c \
  src/smooth/smooth.c src/svg/svg.c src/truetype/truetype.c src/type1/type1.c src/type42/type42.c \
  src/winfonts/winfnt.c builds/unix/ftsystem.c
FREETYPE_FLAGS := -DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB -DHAVE_UNISTD_H=1 -DHAVE_FCNTL_H=1 \
  -fvisibility=hidden -I$(FREETYPE)/include -I$(ZLIB)
$(eval $(call library,FREETYPE,libfreetype.a))

BOX2D_SOURCES := $(call sources,$(BOX2D),src/*/*.cpp)
BOX2D_FLAGS := -std=c++11 -fvisibility=hidden -fvisibility-inlines-hidden -I$(BOX2D)/include -I$(BOX2D)/src
$(eval $(call library,BOX2D,libbox2d.a))

# SDL2 with the configuration it ships for Emscripten (include/SDL_config_emscripten.h, no threads):
# the browser's video, audio, input, timers and files, and of the renderers only the two that
# configuration has (OpenGL ES 2 and software).
SDL2_SOURCES := $(call sources,$(SDL2),src/*.c $(addprefix src/,$(addsuffix /*.c,atomic audio audio/disk audio/dummy \
  audio/emscripten cpuinfo dynapi events file filesystem/emscripten haptic haptic/dummy hidapi joystick \
  joystick/emscripten libm loadso/dlopen locale locale/emscripten misc misc/emscripten power \
  power/emscripten render render/opengles2 render/software sensor sensor/dummy stdlib thread \
  thread/generic timer timer/unix video video/emscripten video/yuv2rgb)))
SDL2_FLAGS := -I$(SDL2)/include -idirafter $(SDL2)/src/video/khronos -fno-strict-aliasing -fvisibility=hidden
$(eval $(call library,SDL2,libSDL2.a))

# SDL_image's own decoders (stb_image for PNG and JPEG, nanosvg for SVG); PNG saving through its miniz.
SDL2_IMAGE_SOURCES := $(call sources,$(SDL2_IMAGE),IMG*.c)
SDL2_IMAGE_FLAGS := -DUSE_STBIMAGE $(addprefix -DLOAD_,BMP GIF JPG LBM PCX PNG PNM QOI SVG TGA XCF XPM XV) \
  -DSDL_IMAGE_SAVE_JPG=1 -DSDL_IMAGE_SAVE_PNG=1 -fvisibility=hidden -I$(SDL2_IMAGE) -I$(SDL2)/include
$(eval $(call library,SDL2_IMAGE,libSDL2_image.a))

SDL2_TTF_SOURCES := SDL_ttf.c
SDL2_TTF_FLAGS := -fvisibility=hidden -I$(SDL2_TTF) -I$(SDL2)/include -I$(FREETYPE)/include
$(eval $(call library,SDL2_TTF,libSDL2_ttf.a))

# The game makes its sounds itself: the mixer with no codec but WAVE.
SDL2_MIXER_SOURCES := $(call sources,$(SDL2_MIXER),src/*.c src/codecs/*.c)
SDL2_MIXER_FLAGS := -DMUSIC_WAV -fvisibility=hidden -I$(SDL2_MIXER)/include -I$(SDL2_MIXER)/src \
  -I$(SDL2_MIXER)/src/codecs -I$(SDL2)/include
$(eval $(call library,SDL2_MIXER,libSDL2_mixer.a))
