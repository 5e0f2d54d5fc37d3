<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutBox</name>
    <message>
        <source>本播放器由课件播放器开发组制作，用于播放手写课件、记笔记和参加在线课堂。</source>
        <translation>This player is made by the lesson player team for playing handwritten lessons, taking notes and joining online classes.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AttachmentPanel</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>双击查看附件</source>
        <translation>Double-click to view the attachment</translation>
    </message>
    <message>
        <source>附件“%1”是程序或脚本，打开它会在本机上运行其中的代码。确定要打开吗？
只想保存请用“附件另存为...”。</source>
        <translation>The attachment “%1” is a program or script: opening it runs its code on this computer. Open it anyway?
To keep it only, use “Save Attachment As…”.</translation>
    </message>
    <message>
        <source>附件另存失败：</source>
        <translation>Could not save the attachment: </translation>
    </message>
    <message>
        <source>打开附件</source>
        <translation>Open Attachment</translation>
    </message>
    <message>
        <source>附件另存为...</source>
        <translation>Save Attachment As…</translation>
    </message>
</context>
<context>
    <name>AudioMessages</name>
    <message>
        <source>录音设备打开失败，请检查录音设备及驱动是否正常（错误代码 %1）。</source>
        <translation>Recording device could not be opened; check the device and its driver (error code %1).</translation>
    </message>
    <message>
        <source>播放设备打开失败，请检查播放设备及驱动是否正常（错误代码 %1）。</source>
        <translation>Playback device could not be opened; check the device and its driver (error code %1).</translation>
    </message>
</context>
<context>
    <name>BatchConversion</name>
    <message>
        <source>请选择Lumo课件目录</source>
        <translation>Choose the folder of Lumo lessons</translation>
    </message>
    <message>
        <source>生成完毕。</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>

以下%1个课件未能转换：</source>
        <translation>

These %1 lessons could not be converted:</translation>
    </message>
    <message>
        <source>
……（另有%1个）</source>
        <translation>
… (%1 more)</translation>
    </message>
    <message>
        <source>文件已不存在</source>
        <translation>the file no longer exists</translation>
    </message>
    <message>
        <source>文件无法读取</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>不是Lumo课件文件</source>
        <translation>not a Lumo lesson</translation>
    </message>
    <message>
        <source>无法写入%1</source>
        <translation>cannot write %1</translation>
    </message>
</context>
<context>
    <name>CanvasObjects</name>
    <message>
        <source>图片文件不存在：%1</source>
        <translation>Picture file not found: %1</translation>
    </message>
    <message>
        <source>无法读取图片：%1</source>
        <translation>Cannot read the picture: %1</translation>
    </message>
    <message>
        <source>图片太大，无法插入：%1</source>
        <translation>The picture is too large to insert: %1</translation>
    </message>
    <message>
        <source>本页的对象太多，无法再插入图片：%1</source>
        <translation>This page holds too many objects to insert another picture: %1</translation>
    </message>
</context>
<context>
    <name>CaptureNotices</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ColorBox</name>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
</context>
<context>
    <name>CoursewareOpener</name>
    <message>
        <source>Lumo文件打开失败，格式不正确。</source>
        <translation>The Lumo file could not be opened: its format is not valid.</translation>
    </message>
    <message>
        <source>Lumo文件版本过低，打开失败。</source>
        <translation>The Lumo file is from a version too old to open.</translation>
    </message>
    <message>
        <source>Lumo文件打开失败，文件版本过低。</source>
        <translation>The Lumo file could not be opened: its version is too old.</translation>
    </message>
    <message>
        <source>对不起，课件密码错误。</source>
        <translation>Sorry, the lesson password is wrong.</translation>
    </message>
    <message>
        <source>对不起，课件播放密码错误。</source>
        <translation>Sorry, the lesson playback password is wrong.</translation>
    </message>
    <message>
        <source>课件密码</source>
        <translation>Lesson Password</translation>
    </message>
    <message>
        <source>输入课件播放密码：</source>
        <translation>Enter the lesson playback password:</translation>
    </message>
</context>
<context>
    <name>CueRecords</name>
    <message>
        <source>听课置停：<byte value="xd"/><byte value="xd"/></source>
        <translation>Lesson paused:<byte value="xd"/><byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>DocumentFiles</name>
    <message>
        <source>All Lumo文件(*.lsn) (*.lsn)</source>
        <translation>All Lumo files(*.lsn) (*.lsn)</translation>
    </message>
    <message>
        <source>(Lumo文件)*.lsn (*.lsn)</source>
        <translation>(Lumo files)*.lsn (*.lsn)</translation>
    </message>
    <message>
        <source>课件保存失败，原有文件未被改动。

</source>
        <translation>The lesson could not be saved; the existing file is unchanged.

</translation>
    </message>
    <message>
        <source>课件已损坏：%1 页中只打开了前 %2 页。</source>
        <translation>The lesson is damaged: only the first %2 of %1 pages were opened.</translation>
    </message>
    <message>
        <source>Lumo文件打开失败，格式不正确。</source>
        <translation>The Lumo file could not be opened: its format is not valid.</translation>
    </message>
</context>
<context>
    <name>DrawCanvas</name>
    <message>
        <source>状态：正在录制...</source>
        <translation>Status: recording…</translation>
    </message>
    <message>
        <source>状态：录制完毕</source>
        <translation>Status: recording finished</translation>
    </message>
    <message>
        <source>确定要清屏吗？</source>
        <translation>Clear the screen?</translation>
    </message>
</context>
<context>
    <name>DubbingRules</name>
    <message>
        <source>该课件小节的类型不支持配音。</source>
        <translation>This kind of section cannot be dubbed.</translation>
    </message>
    <message>
        <source>小节配音需要您先保存课件。</source>
        <translation>Save the lesson before dubbing a section.</translation>
    </message>
</context>
<context>
    <name>DubbingSession</name>
    <message>
        <source>    准备就绪</source>
        <translation>    Ready</translation>
    </message>
    <message>
        <source>    正在播放...</source>
        <translation>    Playing…</translation>
    </message>
    <message>
        <source>    已暂停</source>
        <translation>    Paused</translation>
    </message>
    <message>
        <source>    正在配音...</source>
        <translation>    Dubbing…</translation>
    </message>
    <message>
        <source>    已停止</source>
        <translation>    Stopped</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>EmoticonBox</name>
    <message>
        <source>表情</source>
        <translation>Emoticons</translation>
    </message>
</context>
<context>
    <name>HelpLinks</name>
    <message>
        <source>新浪微博</source>
        <translation>Microblog</translation>
    </message>
    <message>
        <source>毛笔字书写驱动下载</source>
        <translation>Download the Brush Tablet Driver</translation>
    </message>
    <message>
        <source>Windows7以上版本Lumo手绘板注册表初使化</source>
        <translation>Lumo Tablet Registry Set-up (Windows 7 and Later)</translation>
    </message>
</context>
<context>
    <name>JournalRestore</name>
    <message>
        <source>无法读取文件</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>文件为空</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>不是录制记录文件</source>
        <translation>not a recording journal</translation>
    </message>
    <message>
        <source>记录文件版本 %1 不受支持</source>
        <translation>journal version %1 is not supported</translation>
    </message>
    <message>
        <source>文件头不完整</source>
        <translation>the header is incomplete</translation>
    </message>
    <message>
        <source>文件头已损坏</source>
        <translation>the header is damaged</translation>
    </message>
    <message>
        <source>录制记录文件无法恢复（%1），文件保留在：%2</source>
        <translation>The recording journal cannot be restored (%1); the file is kept at: %2</translation>
    </message>
    <message>
        <source>录制记录文件末尾已损坏，已丢弃最后 %1 字节，其余内容已恢复。</source>
        <translation>The end of the recording journal was damaged: its last %1 bytes were dropped and the rest was restored.</translation>
    </message>
    <message>
        <source>检测到未保存的录制内容，是否恢复？</source>
        <translation>An unsaved recording was found. Restore it?</translation>
    </message>
</context>
<context>
    <name>KeyBindings</name>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>圆珠笔</source>
        <translation>Ballpoint pen</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>选择对象</source>
        <translation>Select object</translation>
    </message>
    <message>
        <source>插入图片菜单</source>
        <translation>Insert picture menu</translation>
    </message>
    <message>
        <source>区域擦除</source>
        <translation>Area eraser</translation>
    </message>
    <message>
        <source>激光笔</source>
        <translation>Laser pointer</translation>
    </message>
    <message>
        <source>删除选中的对象</source>
        <translation>Delete the selected object</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>幻灯片放映</source>
        <translation>Slide show</translation>
    </message>
    <message>
        <source>清除幻灯片上的笔迹</source>
        <translation>Clear the ink on the slide</translation>
    </message>
    <message>
        <source>上一张</source>
        <translation>Previous slide</translation>
    </message>
    <message>
        <source>下一张</source>
        <translation>Next slide</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Previous step</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next step</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>下一节</source>
        <translation>Next section</translation>
    </message>
    <message>
        <source>上一节</source>
        <translation>Previous section</translation>
    </message>
    <message>
        <source>暂停 / 继续</source>
        <translation>Pause / resume</translation>
    </message>
    <message>
        <source>全屏 / 退出全屏</source>
        <translation>Full screen / leave full screen</translation>
    </message>
    <message>
        <source>本节内移动</source>
        <translation>Move within the section</translation>
    </message>
    <message>
        <source>后退 5 秒</source>
        <translation>Back 5 seconds</translation>
    </message>
    <message>
        <source>前进 5 秒</source>
        <translation>Forward 5 seconds</translation>
    </message>
    <message>
        <source>本节开头</source>
        <translation>Start of the section</translation>
    </message>
    <message>
        <source>本节末尾</source>
        <translation>End of the section</translation>
    </message>
    <message>
        <source>笔记</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>铅笔，笔宽 1 至 8</source>
        <translation>Pencil, width 1 to 8</translation>
    </message>
    <message>
        <source>区域橡皮</source>
        <translation>Area eraser</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>粘贴图片或文字</source>
        <translation>Paste a picture or text</translation>
    </message>
</context>
<context>
    <name>LessonPauseDialog</name>
    <message>
        <source>听课置停</source>
        <translation>Lesson Pause</translation>
    </message>
    <message>
        <source>您的老师对您说：</source>
        <translation>Your teacher says:</translation>
    </message>
    <message>
        <source>小贴士：请单击【继续听课】按钮。</source>
        <translation>Tip: click “Continue Lesson” to go on.</translation>
    </message>
    <message>
        <source>继续听课</source>
        <translation>Continue Lesson</translation>
    </message>
</context>
<context>
    <name>LocalFileKind</name>
    <message>
        <source>Lumo支持的文件(*.lsn;*.lsnn;*.lsnf;*.gif;*.jpg;*.jpeg;*.bmp)|*.lsn;*.lsnn;*.lsnf;*.gif;*.jpg;*.jpeg;*.bmp|Lumo课件文件(*.lsn)|*.lsn|Lumo笔记文件(*.lsnn)|*.lsnn|Lumo书法绘画文件(*.lsnf)|*.lsnf|图像文件(*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp</source>
        <translation>Lumo files(*.lsn;*.lsnn;*.lsnf;*.gif;*.jpg;*.jpeg;*.bmp)|*.lsn;*.lsnn;*.lsnf;*.gif;*.jpg;*.jpeg;*.bmp|Lumo lessons(*.lsn)|*.lsn|Lumo notes(*.lsnn)|*.lsnn|Lumo calligraphy and paintings(*.lsnf)|*.lsnf|Pictures(*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp</translation>
    </message>
</context>
<context>
    <name>MainForm</name>
    <message>
        <source>退出软件吗？</source>
        <translation>Quit the program?</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System Messages</translation>
    </message>
    <message>
        <source>录制指示</source>
        <translation>Recording indicator</translation>
    </message>
    <message>
        <source>时间：00:00:00</source>
        <translation>Time: 00:00:00</translation>
    </message>
    <message>
        <source>坐标：</source>
        <translation>Position: </translation>
    </message>
    <message>
        <source>小节配音</source>
        <translation>Dub Section</translation>
    </message>
    <message>
        <source>状态：打开完毕.</source>
        <translation>Status: opened.</translation>
    </message>
    <message>
        <source>状态：恢复完毕</source>
        <translation>Status: restored</translation>
    </message>
    <message>
        <source>课件小节列表</source>
        <translation>Lesson Sections</translation>
    </message>
    <message>
        <source>新建小节</source>
        <translation>New Section</translation>
    </message>
    <message>
        <source>批量新建小节</source>
        <translation>New Sections…</translation>
    </message>
    <message>
        <source>删除小节</source>
        <translation>Delete Section</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>小节名称</source>
        <translation>Section Title</translation>
    </message>
    <message>
        <source>小节画布属性</source>
        <translation>Section Canvas Properties</translation>
    </message>
    <message>
        <source>小节画布自动尺寸</source>
        <translation>Section Canvas Auto Size</translation>
    </message>
    <message>
        <source>背景编辑</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>导入小节</source>
        <translation>Import Sections</translation>
    </message>
    <message>
        <source>资源编辑器</source>
        <translation>Resource Editor</translation>
    </message>
    <message>
        <source>小节重录</source>
        <translation>Record Section Again</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>输入页码按回车跳转</source>
        <translation>Type a page number and press Enter to go there</translation>
    </message>
    <message>
        <source>小节(&amp;P)</source>
        <translation>&amp;Sections</translation>
    </message>
    <message>
        <source>时间：</source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>坐标：%1,%2</source>
        <translation>Position: %1,%2</translation>
    </message>
    <message>
        <source>区域图像已复制</source>
        <translation>Area picture copied</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>停止录制 (快捷键S)</source>
        <translation>Stop Recording (S)</translation>
    </message>
    <message>
        <source>开始录制 (快捷键R)</source>
        <translation>Start Recording (R)</translation>
    </message>
    <message>
        <source>画布：%1 x %2</source>
        <translation>Canvas: %1 x %2</translation>
    </message>
    <message>
        <source>线条</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>图形</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>填充</source>
        <translation>Fill</translation>
    </message>
    <message>
        <source>边数</source>
        <translation>Sides</translation>
    </message>
    <message>
        <source>%1 边形</source>
        <translation>%1 sides</translation>
    </message>
    <message>
        <source>粗细</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>符号笔</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>小节</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>小节时间：</source>
        <translation>Section time: </translation>
    </message>
    <message>
        <source>画笔</source>
        <translation>Pens</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>驱动载入失败！确认Lumo手绘板是否连接在电脑上？</source>
        <translation>The driver could not be loaded. Is the Lumo tablet connected to the computer?</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>课件保存</source>
        <translation>Save Lesson</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>鼠标</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>橡皮擦</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>区域擦除</source>
        <translation>Erase Area</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear Screen</translation>
    </message>
    <message>
        <source>区域移动</source>
        <translation>Move Area</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>勾号</source>
        <translation>Tick</translation>
    </message>
    <message>
        <source>叉号</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>矩形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>椭圆</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>朦板</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>课件已修改，是否保存？</source>
        <translation>The lesson has changed. Save it?</translation>
    </message>
    <message>
        <source>未命名</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>激光笔</source>
        <translation>Laser Pointer</translation>
    </message>
</context>
<context>
    <name>MediaComponent</name>
    <message>
        <source>音频文件 (*.mp3 *.wav *.mid *.midi)</source>
        <translation>Audio files (*.mp3 *.wav *.mid *.midi)</translation>
    </message>
    <message>
        <source>所有文件 (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>所有多媒体文件 (*.mp3 *.mp4 *.swf *.flv *.mid *.avi)</source>
        <translation>All media files (*.mp3 *.mp4 *.swf *.flv *.mid *.avi)</translation>
    </message>
    <message>
        <source>Flash 动画 (*.swf)</source>
        <translation>Flash animations (*.swf)</translation>
    </message>
    <message>
        <source>基本图形</source>
        <translation>Basic Shapes</translation>
    </message>
    <message>
        <source>批量插入MP3音频</source>
        <translation>Insert MP3 Audio Files</translation>
    </message>
    <message>
        <source>插入我的录音</source>
        <translation>Insert My Recording</translation>
    </message>
    <message>
        <source>插入附件...</source>
        <translation>Insert Attachment…</translation>
    </message>
    <message>
        <source>插入多媒体</source>
        <translation>Insert Media</translation>
    </message>
    <message>
        <source>插入WEB超链接</source>
        <translation>Insert Web Link</translation>
    </message>
    <message>
        <source>插入小节链接</source>
        <translation>Insert Section Link</translation>
    </message>
    <message>
        <source>插入Flash动画</source>
        <translation>Insert Flash Animation</translation>
    </message>
    <message>
        <source>对齐选择</source>
        <translation>Align Selection</translation>
    </message>
    <message>
        <source>清除小节多媒体</source>
        <translation>Clear Section Media</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
</context>
<context>
    <name>MediaControl</name>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>MediaWindow</name>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>插入播放指令(%1)</source>
        <translation>Insert Play Command (%1)</translation>
    </message>
    <message>
        <source>插入暂停指令(%1)</source>
        <translation>Insert Pause Command (%1)</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>MenuBarBuilder</name>
    <message>
        <source>状态栏</source>
        <translation>Status Bar</translation>
    </message>
    <message>
        <source>文件工具栏</source>
        <translation>File Toolbar</translation>
    </message>
    <message>
        <source>画笔工具栏</source>
        <translation>Pen Toolbar</translation>
    </message>
    <message>
        <source>图形工具栏</source>
        <translation>Shapes Toolbar</translation>
    </message>
    <message>
        <source>小节列表</source>
        <translation>Section List</translation>
    </message>
    <message>
        <source>显示游标尺</source>
        <translation>Show Rulers</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>新建并保存</source>
        <translation>New and Save</translation>
    </message>
    <message>
        <source>课件属性...</source>
        <translation>Lesson Properties…</translation>
    </message>
    <message>
        <source>编译</source>
        <translation>Compile</translation>
    </message>
    <message>
        <source>另存为可执行课件...</source>
        <translation>Save as Self-Playing Lesson…</translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation>Convert Folder</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>图像粘贴</source>
        <translation>Paste Picture</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>选择对象(快捷键 3)</source>
        <translation>Select Object (3)</translation>
    </message>
    <message>
        <source>置于顶部</source>
        <translation>Bring to Front</translation>
    </message>
    <message>
        <source>置于底部</source>
        <translation>Send to Back</translation>
    </message>
    <message>
        <source>填充全屏</source>
        <translation>Fill Screen</translation>
    </message>
    <message>
        <source>自动尺寸</source>
        <translation>Natural Size</translation>
    </message>
    <message>
        <source>录制(&amp;R)</source>
        <translation>&amp;Record</translation>
    </message>
    <message>
        <source>小节重录</source>
        <translation>Record Section Again</translation>
    </message>
    <message>
        <source>听课置停</source>
        <translation>Lesson Pause</translation>
    </message>
    <message>
        <source>录制选项</source>
        <translation>Recording Options</translation>
    </message>
    <message>
        <source>屏幕演示</source>
        <translation>Screen Presentation</translation>
    </message>
    <message>
        <source>小节配音</source>
        <translation>Dub Section</translation>
    </message>
    <message>
        <source>小节(&amp;P)</source>
        <translation>&amp;Sections</translation>
    </message>
    <message>
        <source>新建小节</source>
        <translation>New Section</translation>
    </message>
    <message>
        <source>批量新建小节</source>
        <translation>New Sections…</translation>
    </message>
    <message>
        <source>删除小节</source>
        <translation>Delete Section</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move Up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move Down</translation>
    </message>
    <message>
        <source>小节名称</source>
        <translation>Section Title</translation>
    </message>
    <message>
        <source>小节画布属性</source>
        <translation>Section Canvas Properties</translation>
    </message>
    <message>
        <source>小节画布自动尺寸</source>
        <translation>Section Canvas Auto Size</translation>
    </message>
    <message>
        <source>背景编辑</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>导入小节</source>
        <translation>Import Sections</translation>
    </message>
    <message>
        <source>资源编辑器</source>
        <translation>Resource Editor</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>课件小节列表</source>
        <translation>Lesson Sections</translation>
    </message>
    <message>
        <source>插入(&amp;I)</source>
        <translation>&amp;Insert</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert Picture</translation>
    </message>
    <message>
        <source>插入图片(无压缩高质量)</source>
        <translation>Insert Picture (Lossless)</translation>
    </message>
    <message>
        <source>插入图片(透明化)</source>
        <translation>Insert Picture (Transparent)</translation>
    </message>
    <message>
        <source>插入小节图片(始终强制显示)</source>
        <translation>Insert Section Picture (Always Shown)</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Emoticons</translation>
    </message>
    <message>
        <source>基本图形</source>
        <translation>Basic Shapes</translation>
    </message>
    <message>
        <source>批量插入MP3音频</source>
        <translation>Insert MP3 Audio Files</translation>
    </message>
    <message>
        <source>插入我的录音</source>
        <translation>Insert My Recording</translation>
    </message>
    <message>
        <source>插入多媒体</source>
        <translation>Insert Media</translation>
    </message>
    <message>
        <source>插入附件...</source>
        <translation>Insert Attachment…</translation>
    </message>
    <message>
        <source>插入WEB超链接</source>
        <translation>Insert Web Link</translation>
    </message>
    <message>
        <source>插入小节链接</source>
        <translation>Insert Section Link</translation>
    </message>
    <message>
        <source>插入Flash动画</source>
        <translation>Insert Flash Animation</translation>
    </message>
    <message>
        <source>对齐选择</source>
        <translation>Align Selection</translation>
    </message>
    <message>
        <source>清除小节多媒体</source>
        <translation>Clear Section Media</translation>
    </message>
    <message>
        <source>导入文档</source>
        <translation>Import Document</translation>
    </message>
    <message>
        <source>新建PowerPoint小节</source>
        <translation>New PowerPoint Section</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>视图(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>发布(&amp;B)</source>
        <translation>Pu&amp;blish</translation>
    </message>
    <message>
        <source>发布课件</source>
        <translation>Publish Lesson</translation>
    </message>
    <message>
        <source>发布网络课件</source>
        <translation>Publish Online Lesson</translation>
    </message>
    <message>
        <source>上传文件</source>
        <translation>Upload File</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>Lumo运营平台</source>
        <translation>Lumo Platform</translation>
    </message>
    <message>
        <source>论坛交流</source>
        <translation>Forum</translation>
    </message>
    <message>
        <source>文件导入驱动下载</source>
        <translation>Download the Document Import Driver</translation>
    </message>
    <message>
        <source>毛笔字书写驱动下载</source>
        <translation>Download the Brush Tablet Driver</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>停止录制</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>激光笔</source>
        <translation>Laser Pointer</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
</context>
<context>
    <name>MovieCover</name>
    <message>
        <source>本机没有动画播放组件：单击后动画交给系统中打开此类文件的程序播放。</source>
        <translation>No animation player is installed: click to play the animation in the program the system opens such files with.</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>NewArtworkDialog</name>
    <message>
        <source>名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>(文件名称很重要，请认真输入)</source>
        <translation>(The file name matters; enter it with care)</translation>
    </message>
    <message>
        <source>颜色选择</source>
        <translation>Choose Colour</translation>
    </message>
    <message>
        <source>无格式</source>
        <translation>Plain</translation>
    </message>
    <message>
        <source>米字格</source>
        <translation>Star Grid</translation>
    </message>
    <message>
        <source>横竖碑</source>
        <translation>Ruled</translation>
    </message>
    <message>
        <source>屏幕大小</source>
        <translation>Screen Size</translation>
    </message>
    <message>
        <source>画布大小</source>
        <translation>Canvas Size</translation>
    </message>
    <message>
        <source>竖向碑</source>
        <translation>Vertical Lines</translation>
    </message>
    <message>
        <source>横向碑</source>
        <translation>Horizontal Lines</translation>
    </message>
    <message>
        <source>格子碑</source>
        <translation>Squares</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请输入文件名称。</source>
        <translation>Enter a file name.</translation>
    </message>
    <message>
        <source>画布宽度、高度不合理，需要整数值。</source>
        <translation>The canvas width and height must be whole numbers.</translation>
    </message>
</context>
<context>
    <name>NoteCanvas</name>
    <message>
        <source>字体设置</source>
        <translation>Font…</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>NoteToolBar</name>
    <message>
        <source>指针</source>
        <translation>Pointer</translation>
    </message>
    <message>
        <source>铅笔</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <source>钢笔</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>毛笔(中)</source>
        <translation>Brush (Medium)</translation>
    </message>
    <message>
        <source>毛笔(小)</source>
        <translation>Brush (Small)</translation>
    </message>
    <message>
        <source>小橡皮</source>
        <translation>Small Eraser</translation>
    </message>
    <message>
        <source>区域擦除</source>
        <translation>Erase Area</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear Screen</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>虚线</source>
        <translation>Dashed Line</translation>
    </message>
    <message>
        <source>实线</source>
        <translation>Solid Line</translation>
    </message>
    <message>
        <source>竖线</source>
        <translation>Vertical Line</translation>
    </message>
    <message>
        <source>横线</source>
        <translation>Horizontal Line</translation>
    </message>
    <message>
        <source>波浪线</source>
        <translation>Wavy Line</translation>
    </message>
    <message>
        <source>箭头直线</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>双向箭头直线</source>
        <translation>Double Arrow</translation>
    </message>
    <message>
        <source>图形</source>
        <translation>Shapes</translation>
    </message>
    <message>
        <source>实心长方形</source>
        <translation>Filled Rectangle</translation>
    </message>
    <message>
        <source>空心长方形</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>实心圆</source>
        <translation>Filled Circle</translation>
    </message>
    <message>
        <source>空心圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>区域移动</source>
        <translation>Move Area</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>红色</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>更多.</source>
        <translation>More…</translation>
    </message>
    <message>
        <source>线条 %1px</source>
        <translation>Line %1px</translation>
    </message>
    <message>
        <source>隐藏画笔</source>
        <translation>Hide Pens</translation>
    </message>
    <message>
        <source>显示画笔</source>
        <translation>Show Pens</translation>
    </message>
</context>
<context>
    <name>NotesComponent</name>
    <message>
        <source>图像文字粘贴</source>
        <translation>Paste Picture or Text</translation>
    </message>
    <message>
        <source>保存笔记</source>
        <translation>Save Notes</translation>
    </message>
    <message>
        <source>保存原创</source>
        <translation>Save Artwork</translation>
    </message>
    <message>
        <source>Lumo笔记文件(*.lsnn)|*.lsnn</source>
        <translation>Lumo notes(*.lsnn)|*.lsnn</translation>
    </message>
    <message>
        <source>笔记保存失败(</source>
        <translation>The notes could not be saved (</translation>
    </message>
    <message>
        <source>笔记文件打开失败(</source>
        <translation>The notes file could not be opened (</translation>
    </message>
    <message>
        <source>笔记文件有%1节笔记，课件只有%2节。</source>
        <translation>The notes file holds notes for %1 sections; the lesson has only %2.</translation>
    </message>
    <message>
        <source>(新建文件)</source>
        <translation> (New File)</translation>
    </message>
    <message>
        <source>Lumo书法绘画文件(*.lsnf)|*.lsnf</source>
        <translation>Lumo calligraphy and paintings(*.lsnf)|*.lsnf</translation>
    </message>
    <message>
        <source>原创作品保存失败(</source>
        <translation>The artwork could not be saved (</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
</context>
<context>
    <name>ObjectPanels</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>双击打开</source>
        <translation>Double-click to open</translation>
    </message>
    <message>
        <source>打开附件</source>
        <translation>Open Attachment</translation>
    </message>
    <message>
        <source>删除附件</source>
        <translation>Delete Attachment</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>本机没有可以播放此动画的程序，点“播放”交给系统打开。</source>
        <translation>No program here plays this animation; click “Play” to let the system open it.</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>移动位置</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>播放控制</source>
        <translation>Playback</translation>
    </message>
    <message>
        <source>需要学生单击播放</source>
        <translation>Student Clicks to Play</translation>
    </message>
    <message>
        <source>课件打开时自动播放</source>
        <translation>Play When the Lesson Opens</translation>
    </message>
    <message>
        <source>插入WEB超链接</source>
        <translation>Insert Web Link</translation>
    </message>
    <message>
        <source>网址：</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>标题：</source>
        <translation>Title:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ObjectServices</name>
    <message>
        <source>锁屏状态不能打开任何连接地址。</source>
        <translation>No link can be opened while the screen is locked.</translation>
    </message>
</context>
<context>
    <name>ObjectsComponent</name>
    <message>
        <source>图像文件 (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)</source>
        <translation>Pictures (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)</translation>
    </message>
    <message>
        <source>位图文件(*.bmp);;All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)</source>
        <translation>Bitmaps(*.bmp);;All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)</translation>
    </message>
    <message>
        <source>插入图片</source>
        <translation>Insert Picture</translation>
    </message>
    <message>
        <source>插入图片(无压缩高质量)</source>
        <translation>Insert Picture (Lossless)</translation>
    </message>
    <message>
        <source>插入图片(透明化)</source>
        <translation>Insert Picture (Transparent)</translation>
    </message>
    <message>
        <source>插入小节图片(始终强制显示)</source>
        <translation>Insert Section Picture (Always Shown)</translation>
    </message>
    <message>
        <source>图像粘贴</source>
        <translation>Paste Picture</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Emoticons</translation>
    </message>
    <message>
        <source>选择对象(快捷键 3)</source>
        <translation>Select Object (3)</translation>
    </message>
    <message>
        <source>置于顶部</source>
        <translation>Bring to Front</translation>
    </message>
    <message>
        <source>置于底部</source>
        <translation>Send to Back</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>填充全屏</source>
        <translation>Fill Screen</translation>
    </message>
    <message>
        <source>自动尺寸</source>
        <translation>Natural Size</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>插入图片菜单</source>
        <translation>Insert Picture Menu</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>对象</source>
        <translation>Objects</translation>
    </message>
</context>
<context>
    <name>PageCommands</name>
    <message>
        <source>课件小节数过多，新建失败。</source>
        <translation>The lesson has too many sections; no new one was made.</translation>
    </message>
    <message>
        <source>对不起，请输入小节标题。</source>
        <translation>Sorry, enter a section title.</translation>
    </message>
    <message>
        <source>确定要删除所选的小节[ </source>
        <translation>Delete the selected section [ </translation>
    </message>
    <message>
        <source> ]吗？</source>
        <translation> ]?</translation>
    </message>
    <message>
        <source>确定要重录小节【</source>
        <translation>Record the section “</translation>
    </message>
    <message>
        <source>】吗？</source>
        <translation>” again?</translation>
    </message>
    <message>
        <source>设置画布大小颜色将导致录制数据丢失(谨慎处理)

是否继续？</source>
        <translation>Changing the canvas size or colour discards what was recorded (take care).

Continue?</translation>
    </message>
    <message>
        <source>画布宽度、高度不合理，需要整数值。</source>
        <translation>The canvas width and height must be whole numbers.</translation>
    </message>
    <message>
        <source>适应屏幕尺寸</source>
        <translation>Fit to Screen</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>All Lumo文件(*.lsn) (*.lsn)</source>
        <translation>All Lumo files(*.lsn) (*.lsn)</translation>
    </message>
</context>
<context>
    <name>PageListPanel</name>
    <message>
        <source>小节列表(%1)</source>
        <translation>Sections (%1)</translation>
    </message>
</context>
<context>
    <name>PageObjectWindows</name>
    <message>
        <source>文件太大，不能插入：</source>
        <translation>The file is too large to insert: </translation>
    </message>
    <message>
        <source>无法读取文件：</source>
        <translation>Cannot read the file: </translation>
    </message>
    <message>
        <source>跳转 -&gt; </source>
        <translation>Go to -&gt; </translation>
    </message>
</context>
<context>
    <name>PageObjects</name>
    <message>
        <source>双击打开</source>
        <translation>Double-click to open</translation>
    </message>
</context>
<context>
    <name>PageResources</name>
    <message>
        <source>原始图片(宽：%1 高： %2</source>
        <translation>Original picture (width: %1 height: %2</translation>
    </message>
</context>
<context>
    <name>PaletteColorBox</name>
    <message>
        <source>颜色选择</source>
        <translation>Choose Colour</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PictureImport</name>
    <message>
        <source>正在导入%1/%2小节，请稍后...</source>
        <translation>Importing section %1 of %2, please wait…</translation>
    </message>
</context>
<context>
    <name>PlayerLauncher</name>
    <message>
        <source>对不起，Lumo播放器不存在，请选择Lumo播放器。</source>
        <translation>Sorry, the Lumo player was not found. Choose the Lumo player.</translation>
    </message>
    <message>
        <source>对不起，Lumo播放器不存在，请选择Lumo播放器或者运行一次。</source>
        <translation>Sorry, the Lumo player was not found. Choose the Lumo player or run it once.</translation>
    </message>
    <message>
        <source>对不起，没有找到Lumo播放器，请运行一次Lumo播放器。</source>
        <translation>Sorry, the Lumo player was not found. Run the Lumo player once.</translation>
    </message>
    <message>
        <source>对不起，请保存课件后才能播放。</source>
        <translation>Sorry, save the lesson before playing it.</translation>
    </message>
    <message>
        <source>Lumo播放器 (lsnPlay*);;所有文件 (*)</source>
        <translation>Lumo player (lsnPlay*);;All files (*)</translation>
    </message>
</context>
<context>
    <name>PreviewsComponent</name>
    <message>
        <source>选择小节...</source>
        <translation>Choose Section…</translation>
    </message>
</context>
<context>
    <name>PublishCommands</name>
    <message>
        <source>(Lumo平台网络文件)*.lsnp (*.lsnp)</source>
        <translation>(Lumo platform files)*.lsnp (*.lsnp)</translation>
    </message>
    <message>
        <source>All Lumo可执行课件(*.exe) (*.exe)</source>
        <translation>All Lumo self-playing lessons(*.exe) (*.exe)</translation>
    </message>
    <message>
        <source>Lumo课件不存在，请保存。</source>
        <translation>The Lumo lesson does not exist yet; save it first.</translation>
    </message>
    <message>
        <source>Lumo课件不存在，是否打开？</source>
        <translation>The Lumo lesson does not exist. Open one?</translation>
    </message>
    <message>
        <source>Lumo平台网络课件发布成功。</source>
        <translation>The Lumo platform lesson was published.</translation>
    </message>
    <message>
        <source>Lumo平台网络课件发布失败，无法写入所选文件。</source>
        <translation>The Lumo platform lesson could not be published: the chosen file cannot be written.</translation>
    </message>
    <message>
        <source>Lumo可执行课件生成失败，无法写入所选文件。</source>
        <translation>The self-playing lesson could not be made: the chosen file cannot be written.</translation>
    </message>
</context>
<context>
    <name>PublishComponent</name>
    <message>
        <source>课件属性...</source>
        <translation>Lesson Properties…</translation>
    </message>
    <message>
        <source>另存为Lumo平台课件...</source>
        <translation>Save as Lumo Platform Lesson…</translation>
    </message>
    <message>
        <source>编译</source>
        <translation>Compile</translation>
    </message>
    <message>
        <source>Lumo平台课件批量转换</source>
        <translation>Convert Folder to Lumo Platform Lessons</translation>
    </message>
    <message>
        <source>另存为可执行课件...</source>
        <translation>Save as Self-Playing Lesson…</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>QtPrompter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>RecordingSession</name>
    <message>
        <source>状态：准备</source>
        <translation>Status: ready</translation>
    </message>
</context>
<context>
    <name>ScreenLockDialog</name>
    <message>
        <source>家长锁屏</source>
        <translation>Parental Screen Lock</translation>
    </message>
    <message>
        <source>启动时间：</source>
        <translation>Started: </translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>运行时间：</source>
        <translation>Running for: </translation>
    </message>
    <message>
        <source>分钟</source>
        <translation> minutes</translation>
    </message>
    <message>
        <source>家长锁屏初始密码为 </source>
        <translation>The initial parental lock password is </translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>请输入密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>修改口令</source>
        <translation>Change Password</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>请输入新密码：</source>
        <translation>New password:</translation>
    </message>
    <message>
        <source>再次输入新密码：</source>
        <translation>Repeat new password:</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>锁屏</source>
        <translation>Lock Screen</translation>
    </message>
    <message>
        <source>密码不正确，家长锁屏失败。</source>
        <translation>Wrong password: the screen was not locked.</translation>
    </message>
    <message>
        <source>密码二次输入不相同，修改失败。</source>
        <translation>The two passwords differ: the password was not changed.</translation>
    </message>
    <message>
        <source>新密码不能为空，修改失败。</source>
        <translation>The new password cannot be empty: the password was not changed.</translation>
    </message>
    <message>
        <source>密码保存失败，修改失败。</source>
        <translation>The password could not be saved: the password was not changed.</translation>
    </message>
    <message>
        <source>密码修改成功。</source>
        <translation>The password was changed.</translation>
    </message>
</context>
<context>
    <name>SectionChooser</name>
    <message>
        <source>选择小节</source>
        <translation>Choose Section</translation>
    </message>
    <message>
        <source>输入编号或标题筛选</source>
        <translation>Filter by number or title</translation>
    </message>
</context>
<context>
    <name>SettingsComponent</name>
    <message>
        <source>录制选项</source>
        <translation>Recording Options</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>课件水印</source>
        <translation>Lesson Watermark</translation>
    </message>
    <message>
        <source>图片尺寸</source>
        <translation>Picture Size</translation>
    </message>
</context>
<context>
    <name>SettingsHealth</name>
    <message>
        <source>系统配置文件已损坏或无法读取，本次使用默认设置。

</source>
        <translation>The settings file is damaged or cannot be read; the default settings are used this time.

</translation>
    </message>
    <message>
        <source>系统配置文件无法写入，本次修改的设置将不会保存。

</source>
        <translation>The settings file cannot be written; the settings changed now will not be kept.

</translation>
    </message>
</context>
<context>
    <name>ShortcutList</name>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>ShortcutsWindow</name>
    <message>
        <source>快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>按键</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>作用</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>SlideControlBar</name>
    <message>
        <source>下步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>下一步(快捷键回车)</source>
        <translation>Next Step (Enter)</translation>
    </message>
    <message>
        <source>上步</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Previous Step</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>下一页</source>
        <translation>Next Page</translation>
    </message>
    <message>
        <source>上一页</source>
        <translation>Previous Page</translation>
    </message>
    <message>
        <source>定位至幻灯片</source>
        <translation>Go to Slide</translation>
    </message>
    <message>
        <source>幻灯片切换时自动清屏</source>
        <translation>Clear Screen When the Slide Changes</translation>
    </message>
    <message>
        <source>清屏</source>
        <translation>Clear Screen</translation>
    </message>
    <message>
        <source>清屏(快捷键Esc)</source>
        <translation>Clear Screen (Esc)</translation>
    </message>
</context>
<context>
    <name>SlidePages</name>
    <message>
        <source>检查到您的计算机上没有安装LibreOffice，请安装完整。</source>
        <translation>LibreOffice is not installed on this computer; please install it.</translation>
    </message>
    <message>
        <source>正在转换演示文稿，请稍候……</source>
        <translation>Converting the presentation, please wait…</translation>
    </message>
    <message>
        <source>该小节的演示文稿无法显示，只播放书写内容。</source>
        <translation>The presentation of this section cannot be shown; only the writing is played.</translation>
    </message>
</context>
<context>
    <name>SlideShowControl</name>
    <message>
        <source>所有PowerPoint演示文稿(*.ppt *.pps *.pptx *.ppsx);;OpenDocument / PDF (*.odp *.pdf)</source>
        <translation>All PowerPoint presentations(*.ppt *.pps *.pptx *.ppsx);;OpenDocument / PDF (*.odp *.pdf)</translation>
    </message>
    <message>
        <source>检查到您的计算机上没有安装LibreOffice，请安装完整。</source>
        <translation>LibreOffice is not installed on this computer; please install it.</translation>
    </message>
    <message>
        <source>该演示文稿无法显示，请检查文件是否完整。</source>
        <translation>The presentation cannot be shown; check that the file is complete.</translation>
    </message>
    <message>
        <source>正在转换演示文稿，请稍候……</source>
        <translation>Converting the presentation, please wait…</translation>
    </message>
</context>
<context>
    <name>SlidesComponent</name>
    <message>
        <source>课件小节数过多，新建失败。</source>
        <translation>The lesson has too many sections; no new one was made.</translation>
    </message>
    <message>
        <source>新建PowerPoint小节</source>
        <translation>New PowerPoint Section</translation>
    </message>
    <message>
        <source>导入文档</source>
        <translation>Import Document</translation>
    </message>
</context>
<context>
    <name>SoundTrackWindow</name>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>SpeedControl</name>
    <message>
        <source>播放速度</source>
        <translation>Playback Speed</translation>
    </message>
    <message>
        <source>减速</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>加速</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>打开课件</source>
        <translation>Open Lesson</translation>
    </message>
    <message>
        <source>将课件拖到这里，或按 Ctrl+O 打开</source>
        <translation>Drop a lesson here, or press Ctrl+O to open one</translation>
    </message>
    <message>
        <source>最近打开</source>
        <translation>Recent Files</translation>
    </message>
</context>
<context>
    <name>StartupRules</name>
    <message>
        <source>Lumo课件制作平台</source>
        <translation>Lumo Lesson Studio</translation>
    </message>
    <message>
        <source>请不要重复打开(Lumo课件制作平台) ^_^</source>
        <translation>Lumo Lesson Studio is already running ^_^</translation>
    </message>
</context>
<context>
    <name>StreamFilter</name>
    <message>
        <source>在%1秒中有%2个包是否正常？</source>
        <translation>Second %1 holds %2 packets. Is that right?</translation>
    </message>
    <message>
        <source>那么输入您想过滤的第几秒的所有包</source>
        <translation>Then enter the second whose packets should all be filtered out</translation>
    </message>
    <message>
        <source>处理完毕。</source>
        <translation>Done.</translation>
    </message>
</context>
<context>
    <name>TACMUpdateForm</name>
    <message>
        <source>(小节配音)</source>
        <translation> (Dub Section)</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>重新配音</source>
        <translation>Dub Again</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TBatchlsn2lsnpForm</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>批量生成于当前目录</source>
        <translation>Write into the same folder</translation>
    </message>
    <message>
        <source>Lumo平台课件批量转换</source>
        <translation>Convert Folder to Lumo Platform Lessons</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Lumo课件：</source>
        <translation>Lumo lessons:</translation>
    </message>
    <message>
        <source>Lumo平台课件：</source>
        <translation>Lumo platform lessons:</translation>
    </message>
</context>
<context>
    <name>TBitmapScanSizeForm</name>
    <message>
        <source>图片尺寸</source>
        <translation>Picture Size</translation>
    </message>
    <message>
        <source>按宽度</source>
        <translation>By width</translation>
    </message>
    <message>
        <source>按高度</source>
        <translation>By height</translation>
    </message>
    <message>
        <source>图片最大尺寸</source>
        <translation>Largest picture size</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TConfigForm</name>
    <message>
        <source>正在更新系统配置，请稍后...</source>
        <translation>Updating the settings, please wait…</translation>
    </message>
    <message>
        <source>录制选项</source>
        <translation>Recording Options</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>画布属性</source>
        <translation>Canvas</translation>
    </message>
    <message>
        <source>显示网格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>画布背景</source>
        <translation>Canvas background</translation>
    </message>
    <message>
        <source>画布大小</source>
        <translation>Canvas Size</translation>
    </message>
    <message>
        <source>宽 x 高</source>
        <translation>Width x height</translation>
    </message>
    <message>
        <source>设为系统默认</source>
        <translation>Make Default</translation>
    </message>
    <message>
        <source>钢笔指针</source>
        <translation>Pen pointer</translation>
    </message>
    <message>
        <source>铅笔指针</source>
        <translation>Pencil pointer</translation>
    </message>
    <message>
        <source>系统指针</source>
        <translation>System pointer</translation>
    </message>
    <message>
        <source>无鼠标指针（适用于手写屏）</source>
        <translation>No pointer (for pen displays)</translation>
    </message>
    <message>
        <source>书写指针</source>
        <translation>Writing pointer</translation>
    </message>
    <message>
        <source>生成小节列表缩略图</source>
        <translation>Make section list thumbnails</translation>
    </message>
    <message>
        <source>显示画布网格</source>
        <translation>Show canvas grid</translation>
    </message>
    <message>
        <source>网格大小</source>
        <translation>Grid size</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>录制文件格式</source>
        <translation>Recording format</translation>
    </message>
    <message>
        <source>LumoLSN格式</source>
        <translation>Lumo LSN format</translation>
    </message>
    <message>
        <source>FLV高清视频格式</source>
        <translation>FLV HD video format</translation>
    </message>
    <message>
        <source>录音设备</source>
        <translation>Recording device</translation>
    </message>
    <message>
        <source>系统默认</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>麦克风</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>录像选项</source>
        <translation>Video options</translation>
    </message>
    <message>
        <source>音频设备</source>
        <translation>Audio device</translation>
    </message>
    <message>
        <source>音频编码</source>
        <translation>Audio codec</translation>
    </message>
    <message>
        <source>音频格式</source>
        <translation>Audio format</translation>
    </message>
    <message>
        <source>频率(帧/s)</source>
        <translation>Rate (frames/s)</translation>
    </message>
    <message>
        <source>视频设备</source>
        <translation>Video device</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>选择目录..</source>
        <translation>Choose Folder…</translation>
    </message>
    <message>
        <source>录像文件保存目录</source>
        <translation>Folder for videos</translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation>Choose Folder</translation>
    </message>
</context>
<context>
    <name>TImportExForm</name>
    <message>
        <source>150 dpi (推荐)</source>
        <translation>150 dpi (recommended)</translation>
    </message>
    <message>
        <source>   虚拟导入驱动未安装 </source>
        <translation>   The virtual import driver is not installed </translation>
    </message>
    <message>
        <source>导入的文件不存在，请选择。</source>
        <translation>The file to import does not exist; choose one.</translation>
    </message>
    <message>
        <source>图像分辨率参对无效，请正确设置。</source>
        <translation>The picture resolution is not valid; set it correctly.</translation>
    </message>
    <message>
        <source>导入驱动(虚拟打印)不存在，请安装。</source>
        <translation>The import driver (virtual printer) is missing; please install it.</translation>
    </message>
    <message>
        <source>导入失败,错误代码(</source>
        <translation>Import failed, error code (</translation>
    </message>
    <message>
        <source>注意：导入过程中需要一定时间请勿关闭本窗口（完成自动关闭）。</source>
        <translation>Note: importing takes a while; do not close this window (it closes by itself when done).</translation>
    </message>
    <message>
        <source>文档共有%1页，课件最多255小节，只导入前%2页。</source>
        <translation>The document has %1 pages and a lesson at most 255 sections: only the first %2 pages are imported.</translation>
    </message>
    <message>
        <source>导入文档</source>
        <translation>Import Document</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>文档</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>图像分辨率</source>
        <translation>Picture resolution</translation>
    </message>
    <message>
        <source>宽度像素缩放(推荐)</source>
        <translation>Scale to width (recommended)</translation>
    </message>
    <message>
        <source>高度像素缩放</source>
        <translation>Scale to height</translation>
    </message>
    <message>
        <source>图片大小</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>单击下载...</source>
        <translation>Click to download…</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导入驱动不存在，请安装。</source>
        <translation>The import driver is missing; please install it.</translation>
    </message>
    <message>
        <source>请选择目录</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>第 %1 页</source>
        <translation>Page %1</translation>
    </message>
    <message>
        <source>从前到后(顺序)</source>
        <translation>First to last</translation>
    </message>
    <message>
        <source>从后到前(倒序)</source>
        <translation>Last to first</translation>
    </message>
    <message>
        <source>小节画布自动适应于导入文档的尺寸</source>
        <translation>Fit the section canvas to the imported document</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>保存为图片</source>
        <translation>Save as Pictures</translation>
    </message>
    <message>
        <source>新建导入</source>
        <translation>Import as New Lesson</translation>
    </message>
    <message>
        <source>追加导入</source>
        <translation>Append</translation>
    </message>
    <message>
        <source>Word文件(*.doc *.docx *.rtf *.odt);;PowerPoint文件(*.pps *.ppt *.ppsx *.pptx *.odp);;Excel文件(*.xlw *.xlc *.xls *.xlsx *.ods);;Visio绘图文件(*.vsd *.vsdx *.odg);;PDF文件(*.pdf);;所有文件(*)</source>
        <translation>Word files(*.doc *.docx *.rtf *.odt);;PowerPoint files(*.pps *.ppt *.ppsx *.pptx *.odp);;Excel files(*.xlw *.xlc *.xls *.xlsx *.ods);;Visio drawings(*.vsd *.vsdx *.odg);;PDF files(*.pdf);;All files(*)</translation>
    </message>
</context>
<context>
    <name>TLogoConfigForm</name>
    <message>
        <source>课件水印</source>
        <translation>Lesson Watermark</translation>
    </message>
    <message>
        <source>浏览...</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>水印图片</source>
        <translation>Watermark picture</translation>
    </message>
    <message>
        <source>水印位置</source>
        <translation>Watermark position</translation>
    </message>
    <message>
        <source>透明度</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>图像文件 (*.gif *.jpg *.jpeg *.bmp *.png *.ico)</source>
        <translation>Pictures (*.gif *.jpg *.jpeg *.bmp *.png *.ico)</translation>
    </message>
    <message>
        <source>左上</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>上居中</source>
        <translation>Top centre</translation>
    </message>
    <message>
        <source>右上</source>
        <translation>Top right</translation>
    </message>
    <message>
        <source>左居中</source>
        <translation>Middle left</translation>
    </message>
    <message>
        <source>正中</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>右居中</source>
        <translation>Middle right</translation>
    </message>
    <message>
        <source>左下</source>
        <translation>Bottom left</translation>
    </message>
    <message>
        <source>下居中</source>
        <translation>Bottom centre</translation>
    </message>
    <message>
        <source>右下</source>
        <translation>Bottom right</translation>
    </message>
</context>
<context>
    <name>TPageConfigForm</name>
    <message>
        <source>小节选项</source>
        <translation>Section Options</translation>
    </message>
    <message>
        <source>画布背景</source>
        <translation>Canvas background</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>画布大小</source>
        <translation>Canvas Size</translation>
    </message>
    <message>
        <source>宽度（像素值）</source>
        <translation>Width (pixels)</translation>
    </message>
    <message>
        <source>高度（像素值）</source>
        <translation>Height (pixels)</translation>
    </message>
    <message>
        <source>小贴士：宽度、高度值确定了课件录制的缺省可录范围。</source>
        <translation>Tip: the width and height set the area a recording covers by default.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TPageMergeForm</name>
    <message>
        <source>小节导入</source>
        <translation>Import Sections</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>Invert Selection</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TPageNameForm</name>
    <message>
        <source>小节</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>请输入小节标题</source>
        <translation>Enter the section title</translation>
    </message>
    <message>
        <source>小节标题(</source>
        <translation>Section Title (</translation>
    </message>
    <message>
        <source>请输入批量新建小节数</source>
        <translation>Enter how many sections to make</translation>
    </message>
    <message>
        <source>批量新建小节</source>
        <translation>New Sections…</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TPlay2Form</name>
    <message>
        <source>Lumo课件播放器</source>
        <translation>Lumo Lesson Player</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Leave Full Screen</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>New File</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>上一节 (快捷键P)</source>
        <translation>Previous Section (P)</translation>
    </message>
    <message>
        <source>下一节 (快捷键N)</source>
        <translation>Next Section (N)</translation>
    </message>
    <message>
        <source>全屏播放</source>
        <translation>Full Screen</translation>
    </message>
    <message>
        <source>课件另存为图像...</source>
        <translation>Save Lesson as Pictures…</translation>
    </message>
    <message>
        <source>锁屏</source>
        <translation>Lock Screen</translation>
    </message>
    <message>
        <source>截屏快照</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>自动滚屏</source>
        <translation>Auto Scroll</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>关于(Lumo云播放器)</source>
        <translation>About Lumo Cloud Player</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>小节</source>
        <translation>Sections</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>登录直播</source>
        <translation>Join Live Class</translation>
    </message>
    <message>
        <source>直播课堂</source>
        <translation>Live class</translation>
    </message>
    <message>
        <source>在线学习</source>
        <translation>Learn Online</translation>
    </message>
    <message>
        <source>在线课程</source>
        <translation>Online courses</translation>
    </message>
    <message>
        <source>我要提问</source>
        <translation>Ask a Question</translation>
    </message>
    <message>
        <source>提问</source>
        <translation>Questions</translation>
    </message>
    <message>
        <source>工具</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>解锁</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>播放设备不可用，课件无声播放。</source>
        <translation>No playback device: the lesson plays without sound.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>最近打开</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>本节时长</source>
        <translation>Section length</translation>
    </message>
    <message>
        <source>本节已播放</source>
        <translation>Played in this section</translation>
    </message>
    <message>
        <source>（无）</source>
        <translation>(None)</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>书法绘画文件打开失败(</source>
        <translation>The calligraphy file could not be opened (</translation>
    </message>
    <message>
        <source> 名称：</source>
        <translation> Name: </translation>
    </message>
    <message>
        <source>请选择被导出图像存放的目录</source>
        <translation>Choose the folder for the exported pictures</translation>
    </message>
    <message>
        <source>导出完成。</source>
        <translation>Export finished.</translation>
    </message>
    <message>
        <source>课件已损坏：%1 个小节中只打开了前 %2 个。</source>
        <translation>The lesson is damaged: only the first %2 of %1 sections were opened.</translation>
    </message>
    <message>
        <source>Lumo文件打开失败，格式不正确。</source>
        <translation>The Lumo file could not be opened: its format is not valid.</translation>
    </message>
    <message>
        <source>小节(%1)</source>
        <translation>Sections (%1)</translation>
    </message>
    <message>
        <source>网络作品</source>
        <translation>Online works</translation>
    </message>
    <message>
        <source>此功能尚未提供：</source>
        <translation>Not available yet: </translation>
    </message>
    <message>
        <source>导出PDF...</source>
        <translation>Export PDF…</translation>
    </message>
    <message>
        <source>图像格式</source>
        <translation>Picture Format</translation>
    </message>
    <message>
        <source>导出PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>正在导出PDF...</source>
        <translation>Exporting PDF…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在导出PDF：第 %1 节，共 %2 节</source>
        <translation>Exporting PDF: section %1 of %2</translation>
    </message>
    <message>
        <source>第 %1 节无法读取</source>
        <translation>Section %1 cannot be read</translation>
    </message>
    <message>
        <source>导出PDF失败：</source>
        <translation>PDF export failed: </translation>
    </message>
    <message>
        <source>适应窗口</source>
        <translation>Fit to Window</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>就绪</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>可以播放</source>
        <translation>Ready to play</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>缓冲...</source>
        <translation>Buffering...</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>课件下载失败，请检查网络连接。</source>
        <translation>The lesson could not be downloaded. Please check the network connection.</translation>
    </message>
    <message>
        <source>Lumo文件打开失败，文件版本过低。</source>
        <translation>The Lumo file could not be opened: its version is too old.</translation>
    </message>
    <message>
        <source>   缓冲 </source>
        <translation>   Buffering </translation>
    </message>
    <message>
        <source>小节【%1】不存在，是否从服务器中读取？</source>
        <translation>Section [%1] is not here. Fetch it from the server?</translation>
    </message>
    <message>
        <source>Lumo正在载入，确定要停止吗？</source>
        <translation>Lumo is still loading. Stop it?</translation>
    </message>
</context>
<context>
    <name>TPropertiesForm</name>
    <message>
        <source>小贴士：课件密码指的是播放时需要用户输入你指定的密码。</source>
        <translation>Tip: the lesson password is the password viewers must enter to play the lesson.</translation>
    </message>
    <message>
        <source>课件属性</source>
        <translation>Lesson Properties</translation>
    </message>
    <message>
        <source>（未保存）</source>
        <translation>(not saved)</translation>
    </message>
    <message>
        <source>课件文件：</source>
        <translation>Lesson file:</translation>
    </message>
    <message>
        <source>小节数：</source>
        <translation>Sections:</translation>
    </message>
    <message>
        <source>课件密码</source>
        <translation>Lesson Password</translation>
    </message>
    <message>
        <source>显示密码</source>
        <translation>Show password</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TResourceEditorForm</name>
    <message>
        <source>资源编辑器</source>
        <translation>Resource Editor</translation>
    </message>
    <message>
        <source>替换为...</source>
        <translation>Replace With…</translation>
    </message>
    <message>
        <source>按课件原始图片进行缩放</source>
        <translation>Scale to the original picture</translation>
    </message>
    <message>
        <source>确定替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>第 %1 页  #%2</source>
        <translation>Page %1  #%2</translation>
    </message>
</context>
<context>
    <name>TShapeBoxExForm</name>
    <message>
        <source>图形 %1</source>
        <translation>Shape %1</translation>
    </message>
    <message>
        <source>选择图形</source>
        <translation>Choose Shape</translation>
    </message>
    <message>
        <source>使用渐变</source>
        <translation>Gradient</translation>
    </message>
    <message>
        <source>填充颜色</source>
        <translation>Fill colour</translation>
    </message>
    <message>
        <source>边框颜色</source>
        <translation>Border colour</translation>
    </message>
</context>
<context>
    <name>TVoiceRecForm</name>
    <message>
        <source>录音</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>插入</source>
        <translation>Insert</translation>
    </message>
    <message>
        <source>插入我的录音</source>
        <translation>Insert My Recording</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TextFontBar</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>加粗</source>
        <translation>Bold</translation>
    </message>
    <message>
        <source>倾斜</source>
        <translation>Italic</translation>
    </message>
    <message>
        <source>下划线</source>
        <translation>Underline</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ToolTable</name>
    <message>
        <source>圆珠笔</source>
        <translation>Ballpoint</translation>
    </message>
    <message>
        <source>小</source>
        <translation>Small Brush</translation>
    </message>
    <message>
        <source>毛笔(中)</source>
        <translation>Brush (Medium)</translation>
    </message>
    <message>
        <source>钢笔</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>喷枪</source>
        <translation>Spray Gun</translation>
    </message>
    <message>
        <source>虚线</source>
        <translation>Dashed Line</translation>
    </message>
    <message>
        <source>直线</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>竖线</source>
        <translation>Vertical Line</translation>
    </message>
    <message>
        <source>横线</source>
        <translation>Horizontal Line</translation>
    </message>
    <message>
        <source>波浪线</source>
        <translation>Wavy Line</translation>
    </message>
    <message>
        <source>箭头直线</source>
        <translation>Arrow</translation>
    </message>
    <message>
        <source>双向箭头直线</source>
        <translation>Double Arrow</translation>
    </message>
    <message>
        <source>圆角矩形</source>
        <translation>Rounded Rectangle</translation>
    </message>
    <message>
        <source>圆</source>
        <translation>Circle</translation>
    </message>
    <message>
        <source>正方形</source>
        <translation>Square</translation>
    </message>
    <message>
        <source>正多边形</source>
        <translation>Regular Polygon</translation>
    </message>
    <message>
        <source>弧线</source>
        <translation>Arc</translation>
    </message>
    <message>
        <source>贝塞尔曲线</source>
        <translation>Bézier Curve</translation>
    </message>
    <message>
        <source>折线</source>
        <translation>Polyline</translation>
    </message>
    <message>
        <source>闭合图形</source>
        <translation>Closed Figure</translation>
    </message>
    <message>
        <source>平行四边形</source>
        <translation>Parallelogram</translation>
    </message>
    <message>
        <source>实填充</source>
        <translation>Solid</translation>
    </message>
    <message>
        <source>不填充</source>
        <translation>None</translation>
    </message>
    <message>
        <source>水平线</source>
        <translation>Horizontal Lines</translation>
    </message>
    <message>
        <source>垂直线</source>
        <translation>Vertical Lines</translation>
    </message>
    <message>
        <source>右斜线</source>
        <translation>Forward Diagonal</translation>
    </message>
    <message>
        <source>左斜线</source>
        <translation>Backward Diagonal</translation>
    </message>
    <message>
        <source>十字交叉线</source>
        <translation>Cross</translation>
    </message>
    <message>
        <source>交叉线</source>
        <translation>Diagonal Cross</translation>
    </message>
</context>
<context>
    <name>VideoExportComponent</name>
    <message>
        <source>导出视频...</source>
        <translation>Export Video…</translation>
    </message>
    <message>
        <source>导出整个课件（全部 %1 个小节）吗？
选择“否”只导出当前小节。</source>
        <translation>Export the whole lesson (all %1 sections)?
Choose “No” to export the current section only.</translation>
    </message>
    <message>
        <source>导出视频</source>
        <translation>Export Video</translation>
    </message>
    <message>
        <source>MP4 视频 (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message>
        <source>第%1节无法读取</source>
        <translation>Section %1 cannot be read</translation>
    </message>
    <message>
        <source>第%1节已损坏：%2</source>
        <translation>Section %1 is damaged: %2</translation>
    </message>
    <message>
        <source>正在导出视频...</source>
        <translation>Exporting video…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>视频已导出：%1</source>
        <translation>Video exported: %1</translation>
    </message>
    <message>
        <source>已取消导出视频。</source>
        <translation>Video export cancelled.</translation>
    </message>
    <message>
        <source>视频导出失败：%1</source>
        <translation>Video export failed: %1</translation>
    </message>
</context>
<context>
    <name>WebDownloadWindow</name>
    <message>
        <source>正在载入，请稍后...</source>
        <translation>Loading, please wait...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>载入失败(%1)</source>
        <translation>Loading failed (%1)</translation>
    </message>
</context>
<context>
    <name>WebUploadWindow</name>
    <message>
        <source>正在发送，请稍后...</source>
        <translation>Sending, please wait...</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>上传失败(</source>
        <translation> could not be sent (</translation>
    </message>
    <message>
        <source>发送完毕。</source>
        <translation> has been sent.</translation>
    </message>
    <message>
        <source>上传已取消。</source>
        <translation>: sending was cancelled.</translation>
    </message>
</context>
<context>
    <name>WholeFileCommit</name>
    <message>
        <source>磁盘空间不足，文件未能完整写入。</source>
        <translation>The disk is full: the file was not written completely.</translation>
    </message>
</context>
<context>
    <name>WindowShell</name>
    <message>
        <source>请从录制选项中选择FLV高清视频格式进行配置更新。</source>
        <translation>Choose the FLV HD video format in the recording options to update the settings.</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System Messages</translation>
    </message>
    <message>
        <source>托盘</source>
        <translation>Tray</translation>
    </message>
    <message>
        <source>开始录制</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>停止并保存</source>
        <translation>Stop and Save</translation>
    </message>
    <message>
        <source>屏幕演示</source>
        <translation>Screen Presentation</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>听课置停</source>
        <translation>Lesson Pause</translation>
    </message>
    <message>
        <source>给学生留个言吧，让她不要睡着啊。</source>
        <translation>Leave your students a message to keep them awake.</translation>
    </message>
</context>
<context>
    <name>ZoomCommands</name>
    <message>
        <source>放大</source>
        <translation>Zoom In</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom Out</translation>
    </message>
    <message>
        <source>实际大小</source>
        <translation>Actual Size</translation>
    </message>
    <message>
        <source>适合窗口</source>
        <translation>Fit to Window</translation>
    </message>
</context>
</TS>
