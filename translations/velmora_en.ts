<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>velmora</name>
    <message>
        <source>系统没有执行“%1”：%2。请保存工作后手动操作。</source>
        <extracomment>%1: restart or shut down, %2: the system&apos;s reason</extracomment>
        <translation>The system did not carry out “%1”: %2. Please save your work and do it yourself.</translation>
    </message>
    <message>
        <source>没有说明原因</source>
        <translation>no reason given</translation>
    </message>
    <message>
        <source>Velmora已经在运行！</source>
        <translation>Velmora is already running!</translation>
    </message>
    <message>
        <source>数据文件夹中的锁文件无法写入（文件夹只读或磁盘已满），无法确认Velmora是否已在运行。请检查数据文件夹的权限和磁盘剩余空间后再启动。</source>
        <translation>The lock file in the data folder cannot be written (the folder is read-only or the disk is full), so Velmora cannot tell whether it is already running. Check the data folder’s permissions and the free disk space, then start it again.</translation>
    </message>
    <message>
        <source>软件数据库已受到破坏，请重新安装本软件！</source>
        <translation>The program’s database is damaged. Please reinstall the program!</translation>
    </message>
    <message>
        <source>任务数据库文件无法打开（密码不符、文件已损坏或无权读取）。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database cannot be opened (wrong password, damaged file, or no permission to read it). To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库文件由更新版本的Velmora写入，本版本无法使用。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database was written by a newer version of Velmora and cannot be used by this one. To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库文件无法写入（文件或Pro_mdbs文件夹只读、磁盘已满或文件被锁定）。请检查该文件夹的权限和磁盘剩余空间后再启动Velmora。为保护您的任务，程序没有改动该文件，现在退出。</source>
        <translation>The task database cannot be written (the file or the Pro_mdbs folder is read-only, the disk is full, or the file is locked). Check the folder’s permissions and the free disk space, then start Velmora again. To protect your tasks the program has left the file as it is and will now exit.</translation>
    </message>
    <message>
        <source>任务数据库暂时无法写入（磁盘已满、文件只读或被其他程序锁定）。到期的任务本次运行中仍只提醒一次，但新的执行时间没有保存。请检查磁盘剩余空间和Pro_mdbs文件夹的权限。</source>
        <translation>The task database cannot be written at the moment (the disk is full, the file is read-only, or another program has locked it). Due tasks still ring only once in this run, but their next times were not saved. Check the free disk space and the permissions of the Pro_mdbs folder.</translation>
    </message>
    <message>
        <source>稍后提醒没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。本次运行中仍会按时再次提醒，但退出程序后不会保留。</source>
        <translation>The snooze was not saved to the task database (the disk is full, the file is read-only, or another program has locked it). The reminder still rings again on time in this run, but the snooze is lost when the program exits.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏，部分任务可能无法读取或按时提醒。请退出Velmora后重新启动，程序会提示用最近一次的备份恢复。</source>
        <translation>The task database is damaged: some tasks may not be readable or may not ring on time. Exit Velmora and start it again; it will offer to restore the latest backup.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏，而且没有可用的备份。为保护您的任务，程序没有改动该文件，现在退出。请保留Pro_mdbs文件夹中的TavorinMDB.mdb以备修复；把它移走后，Velmora会以空的任务列表启动。</source>
        <translation>The task database is damaged and there is no usable backup. To protect your tasks the program has left the file as it is and will now exit. Keep TavorinMDB.mdb in the Pro_mdbs folder for repair; once it is moved away, Velmora starts with an empty task list.</translation>
    </message>
    <message>
        <source>任务数据库文件已损坏。要用 %1 的备份恢复吗？该日之后所做的修改将会丢失；损坏的文件会改名保留在Pro_mdbs文件夹中。选择“否”将退出程序，不改动该文件。</source>
        <translation>The task database is damaged. Restore the backup of %1? Changes made after that day will be lost; the damaged file is kept under a new name in the Pro_mdbs folder. Choose “No” to exit without touching the file.</translation>
    </message>
    <message>
        <source>已用 %1 的备份恢复任务数据库。损坏的文件已保留为 %2。</source>
        <translation>The task database was restored from the backup of %1. The damaged file was kept as %2.</translation>
    </message>
    <message>
        <source>备份无法恢复（文件夹只读或磁盘已满）。为保护您的任务，程序没有改动损坏的文件，现在退出。</source>
        <translation>The backup could not be restored (the folder is read-only or the disk is full). To protect your tasks the program has left the damaged file as it is and will now exit.</translation>
    </message>
    <message>
        <source>程序退出后将不能为您进行任务安排，您真的要退出程序吗？</source>
        <translation>Once the program exits, it can no longer carry out your tasks. Do you really want to exit?</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>%1 秒后执行</source>
        <translation>runs after %1 s</translation>
    </message>
    <message>
        <source>每 %1 %2</source>
        <extracomment>Repetition within the day, as in 每 30 分钟</extracomment>
        <translation>every %1 %2</translation>
    </message>
    <message>
        <source>%1 (安排时间:%2)</source>
        <translation>%1 (added %2)</translation>
    </message>
    <message>
        <source>软件启动时</source>
        <translation>At start-up</translation>
    </message>
    <message>
        <source>%1分</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1(安排时间:%2)</source>
        <translation>%1 (added %2)</translation>
    </message>
    <message>
        <source>重复任务:</source>
        <translation>Repeat:</translation>
    </message>
    <message>
        <source>倒 计 时:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <source>任务备注:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>文件路径:</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>工作安排：</source>
        <translation>Work: </translation>
    </message>
    <message>
        <source>学习安排：</source>
        <translation>Study: </translation>
    </message>
    <message>
        <source>生活安排：</source>
        <translation>Life: </translation>
    </message>
    <message>
        <source>情感安排：</source>
        <translation>Personal: </translation>
    </message>
    <message>
        <source>娱乐安排：</source>
        <translation>Leisure: </translation>
    </message>
    <message>
        <source>其他安排：</source>
        <translation>Other: </translation>
    </message>
    <message>
        <source>临时安排：</source>
        <translation>Temporary: </translation>
    </message>
    <message>
        <source>从%1起</source>
        <translation>From %1</translation>
    </message>
    <message>
        <source>%1-%2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>%1,每天</source>
        <translation>%1, daily</translation>
    </message>
    <message>
        <source>%1,每周的星期%2</source>
        <translation>%1, weekly on %2</translation>
    </message>
    <message>
        <source>%1,每月%2号</source>
        <translation>%1, monthly on day %2</translation>
    </message>
    <message>
        <source>%1,每年%2月%3号</source>
        <translation>%1, yearly on month %2, day %3</translation>
    </message>
    <message>
        <source>一</source>
        <extracomment>Weekdays in a schedule, as in 每周的星期一,三</extracomment>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>%1%2。%3%4%5</source>
        <translation>%1%2. %3 %4 %5</translation>
    </message>
    <message>
        <source>%1%2。%3%4</source>
        <translation>%1%2. %3 %4</translation>
    </message>
    <message>
        <source>启用任务(&amp;O)</source>
        <translation>E&amp;nable task</translation>
    </message>
    <message>
        <source>停止任务(&amp;C)</source>
        <translation>Sto&amp;p task</translation>
    </message>
    <message>
        <source>任务名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>任务类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>执行方式:</source>
        <translation>Runs:</translation>
    </message>
    <message>
        <source>任务时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>结束日期:</source>
        <translation>Ends:</translation>
    </message>
    <message>
        <source>启用任务</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>停止任务</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>修改任务</source>
        <translation>Edit task</translation>
    </message>
    <message>
        <source>删除任务</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确 定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>确实要删除该任务吗？单击“是”将立即删除，否则请单击“否”！</source>
        <translation>Do you really want to delete this task? Click “Yes” to delete it now, otherwise click “No”.</translation>
    </message>
    <message>
        <source>重要提示</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>确实要删除该临时任务吗？单击“是”将立即删除，否则请单击“否”！</source>
        <translation>Do you really want to delete this temporary task? Click “Yes” to delete it now, otherwise click “No”.</translation>
    </message>
    <message>
        <source>温馨提示</source>
        <translation>Please note</translation>
    </message>
    <message>
        <source>任务删除失败，任务仍然保留，请稍后再试!</source>
        <translation>The task could not be deleted and is still there. Please try again later.</translation>
    </message>
    <message>
        <source>任务状态修改失败，任务没有改变，请稍后再试!</source>
        <translation>The task could not be switched on or off and is unchanged. Please try again later.</translation>
    </message>
    <message>
        <source>图序</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>任务名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>任务类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>执行方式</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>任务添加失败，任务没有保存，请稍后再试!</source>
        <translation>The task could not be added and was not saved. Please try again later.</translation>
    </message>
    <message>
        <source>任务修改失败，任务没有保存，请稍后再试!</source>
        <translation>The task could not be changed and was not saved. Please try again later.</translation>
    </message>
    <message>
        <source>您设定的任务执行时间相对于系统时间已经过期，请重新设定!</source>
        <translation>The time you set has already passed. Please set it again.</translation>
    </message>
    <message>
        <source>任务添加成功!</source>
        <translation>The task was added.</translation>
    </message>
    <message>
        <source>任务修改成功!</source>
        <translation>The task was changed.</translation>
    </message>
    <message>
        <source>输入您的任务名称。</source>
        <translation>Enter a name for the task.</translation>
    </message>
    <message>
        <source>请选择图标分类。</source>
        <translation>Choose a category.</translation>
    </message>
    <message>
        <source>请选择一个任务执行方式。</source>
        <translation>Choose when the task runs.</translation>
    </message>
    <message>
        <source>在&quot;倒数__秒后执行任务&quot;中的数字必须为30-60。</source>
        <translation>The number in &quot;In __ seconds, run the task&quot; must be 30-60.</translation>
    </message>
    <message>
        <source>在&quot;每隔__天&quot;中的数字必须为1-365。</source>
        <translation>The number in &quot;Every __ days&quot; must be 1-365.</translation>
    </message>
    <message>
        <source>在&quot;每隔__周&quot;中的数字必须为1-52。</source>
        <translation>The number in &quot;Every __ weeks&quot; must be 1-52.</translation>
    </message>
    <message>
        <source>每周执行具体分配无效，请确定您至少选择了一天。</source>
        <translation>A weekly task needs at least one day of the week.</translation>
    </message>
    <message>
        <source>在&quot;每月__日&quot;中的数字必须为1-31。</source>
        <translation>The number in &quot;Day __ of every month&quot; must be 1-31.</translation>
    </message>
    <message>
        <source>在&quot;每年__月&quot;中的数字必须为1-12。</source>
        <translation>The month in &quot;Every year, month __ day __&quot; must be 1-12.</translation>
    </message>
    <message>
        <source>在&quot;每年%1月__日&quot;中的数字必须为1-31。</source>
        <translation>The day in &quot;Every year, month %1 day __&quot; must be 1-31.</translation>
    </message>
    <message>
        <source>结束日期至少要比开始日期晚 1 天。</source>
        <translation>The end date must be at least 1 day after the start date.</translation>
    </message>
    <message>
        <source>结束日期必须要大于或等于今天日期。</source>
        <translation>The end date cannot be before today.</translation>
    </message>
    <message>
        <source>在重复任务 &quot;每隔__%1&quot;中的数字必须大于0。</source>
        <translation>The number in the repetition &quot;each __ %1&quot; must be greater than 0.</translation>
    </message>
    <message>
        <source>运行文件不存在,请选择正确的文件路径!</source>
        <translation>The file to run does not exist. Please choose the right file.</translation>
    </message>
    <message>
        <source>重 置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>请添加需要Velmora为您安排的任务，</source>
        <translation>Add a new task here,</translation>
    </message>
    <message>
        <source>请在此修改您已经安排的任务，</source>
        <translation>Edit the task here,</translation>
    </message>
    <message>
        <source>临时提醒任务 </source>
        <translation>Reminder </translation>
    </message>
    <message>
        <source>临时任务仅在本次程序运行期间有效，程序退出后任务不会被保存</source>
        <translation>Temporary reminders last only until the program exits.</translation>
    </message>
    <message>
        <source>请在此修改您已安排的临时提醒任务</source>
        <translation>Edit the temporary reminder here.</translation>
    </message>
    <message>
        <source>%1 文件不存在!</source>
        <translation>%1 does not exist!</translation>
    </message>
    <message>
        <source>音频文件 (*.wav *.mp3 *.mid *.wma *.wmv)</source>
        <translation>Sound files (*.wav *.mp3 *.mid *.wma *.wmv)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>播放提醒铃音</source>
        <translation>Play the sound</translation>
    </message>
    <message>
        <source>停止铃音播放</source>
        <translation>Stop the sound</translation>
    </message>
    <message>
        <source>yyyy年MM月dd日</source>
        <extracomment>The date format of the windows (QDate::toString), as in 2024年03月05日</extracomment>
        <translation>yyyy-MM-dd</translation>
    </message>
    <message>
        <source>%1，倒计时：%2 秒</source>
        <translation>%1 in %2 s</translation>
    </message>
    <message>
        <source>任务提醒</source>
        <translation>Task reminder</translation>
    </message>
    <message>
        <source>(暂未签收)</source>
        <translation>(Missed) </translation>
    </message>
    <message>
        <source>签收关闭</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>放弃执行</source>
        <translation>Don’t run</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>Snooze</translation>
    </message>
    <message>
        <source>5分钟后提醒</source>
        <translation>In 5 minutes</translation>
    </message>
    <message>
        <source>10分钟后提醒</source>
        <translation>In 10 minutes</translation>
    </message>
    <message>
        <source>20分钟后提醒</source>
        <translation>In 20 minutes</translation>
    </message>
    <message>
        <source>30分钟后提醒</source>
        <translation>In 30 minutes</translation>
    </message>
    <message>
        <source>1小时后提醒</source>
        <translation>In 1 hour</translation>
    </message>
    <message>
        <source>2小时后提醒</source>
        <translation>In 2 hours</translation>
    </message>
    <message>
        <source>3小时后提醒</source>
        <translation>In 3 hours</translation>
    </message>
    <message>
        <source>5小时后提醒</source>
        <translation>In 5 hours</translation>
    </message>
    <message>
        <source>未启用</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>已安排</source>
        <translation>Planned</translation>
    </message>
    <message>
        <source>执行中</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>已完成</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>待执行</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>已执行</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>取消智能运行功能后，您以后需要每天手动运行软件，Velmora才能为您进行任务安排，确定吗？</source>
        <translation>If Velmora no longer starts by itself, you will have to start it every day before it can carry out your tasks. Switch this off?</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Velmora %1 - 今天%2 %3 %4</source>
        <extracomment>The main window&apos;s caption: version, weekday, date, time</extracomment>
        <translation>Velmora %1 - %2 %3 %4</translation>
    </message>
    <message>
        <source>Velmora:%1 %2</source>
        <extracomment>The tray icon&apos;s tip: date, weekday</extracomment>
        <translation>Velmora: %1 %2</translation>
    </message>
    <message>
        <source>添加任务</source>
        <translation>Add task</translation>
    </message>
    <message>
        <source>Velmora已经推出了更新版本 %1，现在需要下载更新吗？</source>
        <translation>Velmora %1 is out. Download the update now?</translation>
    </message>
    <message>
        <source>Velmora - 检查更新</source>
        <translation>Velmora - Check for updates</translation>
    </message>
    <message>
        <source>没有检查到可更新的版本！</source>
        <translation>No newer version was found.</translation>
    </message>
    <message>
        <source>定时提醒</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>运行文件</source>
        <translation>Run file</translation>
    </message>
    <message>
        <source>重启计算机</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>关闭计算机</source>
        <translation>Shutdown</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>临时提醒</source>
        <translation>Temporary</translation>
    </message>
    <message>
        <source>签收</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>任务数据库无法读取：%1</source>
        <translation>The task database could not be read: %1</translation>
    </message>
    <message>
        <source>无法写入文件 %1：%2</source>
        <translation>Cannot write the file %1: %2</translation>
    </message>
    <message>
        <source>导出 %1 个任务到 %2。</source>
        <translation>Exported %1 tasks to %2.</translation>
    </message>
    <message>
        <source>跳过：%1 — %2</source>
        <translation>Skipped: %1 — %2</translation>
    </message>
    <message>
        <source>无法读取文件 %1：%2</source>
        <translation>Cannot read the file %1: %2</translation>
    </message>
    <message>
        <source>%1 不是iCalendar文件：%2</source>
        <translation>%1 is not an iCalendar file: %2</translation>
    </message>
    <message>
        <source>日程已经结束，作为已结束的任务导入</source>
        <translation>Its schedule is over; imported as a finished task</translation>
    </message>
    <message>
        <source>%1；%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>任务数据库无法写入，没有导入任何任务：%1</source>
        <translation>The task database could not be written; nothing was imported: %1</translation>
    </message>
    <message>
        <source>……另有 %1 条未列出。</source>
        <translation>… and %1 more not listed.</translation>
    </message>
    <message>
        <source>用法：velmora --export 文件.ics 或 velmora --import 文件.ics</source>
        <translation>Usage: velmora --export FILE.ics or velmora --import FILE.ics</translation>
    </message>
    <message>
        <source>%1,每年农历%2%3</source>
        <translation>%1, yearly on lunar %2, %3</translation>
    </message>
    <message>
        <source>%1,每逢法定工作日</source>
        <translation>%1, every official working day</translation>
    </message>
    <message>
        <source>%1,每逢法定工作日 (%2年节假日安排未知)</source>
        <translation>%1, every official working day (holiday arrangement for %2 unknown)</translation>
    </message>
    <message>
        <source>农历月份必须为正月到腊月。</source>
        <translation>The lunar month must be the 1st to the 12th month.</translation>
    </message>
    <message>
        <source>农历日期必须为初一到三十。</source>
        <translation>The lunar day must be the 1st to the 30th day.</translation>
    </message>
    <message>
        <source>春节</source>
        <translation>Spring Festival</translation>
    </message>
    <message>
        <source>元宵节</source>
        <translation>Lantern Festival</translation>
    </message>
    <message>
        <source>端午节</source>
        <translation>Dragon Boat Festival</translation>
    </message>
    <message>
        <source>七夕</source>
        <translation>Qixi Festival</translation>
    </message>
    <message>
        <source>中秋节</source>
        <translation>Mid-Autumn Festival</translation>
    </message>
    <message>
        <source>重阳节</source>
        <translation>Double Ninth Festival</translation>
    </message>
    <message>
        <source>腊八节</source>
        <translation>Laba Festival</translation>
    </message>
    <message>
        <source>除夕</source>
        <translation>Lunar New Year&apos;s Eve</translation>
    </message>
    <message>
        <source>农历%1</source>
        <extracomment>The lunar date beside the main window&apos;s clock picture, e.g. 农历冬月廿六</extracomment>
        <translation>Lunar %1</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <extracomment>A festival&apos;s or solar term&apos;s name after the lunar date, an ideographic space between</extracomment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>小寒</source>
        <translation>Moderate Cold</translation>
    </message>
    <message>
        <source>大寒</source>
        <translation>Severe Cold</translation>
    </message>
    <message>
        <source>立春</source>
        <translation>Spring Commences</translation>
    </message>
    <message>
        <source>雨水</source>
        <translation>Spring Showers</translation>
    </message>
    <message>
        <source>惊蛰</source>
        <translation>Insects Waken</translation>
    </message>
    <message>
        <source>春分</source>
        <translation>Vernal Equinox</translation>
    </message>
    <message>
        <source>清明</source>
        <translation>Bright and Clear</translation>
    </message>
    <message>
        <source>谷雨</source>
        <translation>Corn Rain</translation>
    </message>
    <message>
        <source>立夏</source>
        <translation>Summer Commences</translation>
    </message>
    <message>
        <source>小满</source>
        <translation>Corn Forms</translation>
    </message>
    <message>
        <source>芒种</source>
        <translation>Corn on Ear</translation>
    </message>
    <message>
        <source>夏至</source>
        <translation>Summer Solstice</translation>
    </message>
    <message>
        <source>小暑</source>
        <translation>Moderate Heat</translation>
    </message>
    <message>
        <source>大暑</source>
        <translation>Great Heat</translation>
    </message>
    <message>
        <source>立秋</source>
        <translation>Autumn Commences</translation>
    </message>
    <message>
        <source>处暑</source>
        <translation>End of Heat</translation>
    </message>
    <message>
        <source>白露</source>
        <translation>White Dew</translation>
    </message>
    <message>
        <source>秋分</source>
        <translation>Autumnal Equinox</translation>
    </message>
    <message>
        <source>寒露</source>
        <translation>Cold Dew</translation>
    </message>
    <message>
        <source>霜降</source>
        <translation>Frost</translation>
    </message>
    <message>
        <source>立冬</source>
        <translation>Winter Commences</translation>
    </message>
    <message>
        <source>小雪</source>
        <translation>Light Snow</translation>
    </message>
    <message>
        <source>大雪</source>
        <translation>Heavy Snow</translation>
    </message>
    <message>
        <source>冬至</source>
        <translation>Winter Solstice</translation>
    </message>
    <message>
        <source>无法连接日历服务器。</source>
        <translation>Cannot reach the calendar server.</translation>
    </message>
    <message>
        <source>日历服务器拒绝了用户名或密码。</source>
        <translation>The calendar server refused the user name or password.</translation>
    </message>
    <message>
        <source>日历服务器上没有这个日历或项目。</source>
        <translation>That calendar or item is not on the calendar server.</translation>
    </message>
    <message>
        <source>日历服务器上的项目已在别处修改。</source>
        <translation>The item on the calendar server was changed elsewhere.</translation>
    </message>
    <message>
        <source>日历服务器不再接受同步标记。</source>
        <translation>The calendar server no longer accepts the sync token.</translation>
    </message>
    <message>
        <source>日历服务器出错（状态 %1）。</source>
        <translation>The calendar server reported an error (status %1).</translation>
    </message>
    <message>
        <source>无法读取日历服务器的回答。</source>
        <translation>The calendar server&apos;s answer could not be read.</translation>
    </message>
    <message>
        <source>请求指向日历以外的地址，已拒绝。</source>
        <translation>The request pointed outside the calendar and was refused.</translation>
    </message>
    <message>
        <source>密码不会经未加密的 http 连接发送，请使用 https 地址。</source>
        <translation>The password is not sent over an unencrypted http connection; use an https address.</translation>
    </message>
    <message>
        <source>这个地址不是日历。</source>
        <translation>This address is not a calendar.</translation>
    </message>
    <message>
        <source>请输入以 http:// 或 https:// 开头的完整服务器地址，例如 https://dav.example.com/calendars/me/tasks/</source>
        <translation>Enter the whole server address, beginning with http:// or https://, for example https://dav.example.com/calendars/me/tasks/</translation>
    </message>
    <message>
        <source>服务器地址中不能包含用户名或密码，请分别填在“用户名”和“密码”栏中。</source>
        <translation>The server address may not contain a user name or password; enter them in the User name and Password fields.</translation>
    </message>
    <message>
        <source>服务器地址中不能包含“?”或“#”及其后的部分。</source>
        <translation>The server address may not have a “?” or “#” part.</translation>
    </message>
    <message>
        <source>以 http:// 开头的地址只能用于本机。其他服务器请使用 https://，以免密码以明文传送。</source>
        <translation>An http:// address may only name this computer. Use https:// for other servers, so that the password does not travel readable.</translation>
    </message>
    <message>
        <source>请输入用户名。</source>
        <translation>Enter the user name.</translation>
    </message>
    <message>
        <source>用户名不能包含冒号、换行等控制字符，且不能超过 %1 个字符。</source>
        <translation>The user name may not contain a colon, line breaks or other control characters, and may be at most %1 characters long.</translation>
    </message>
    <message>
        <source>请先输入服务器地址。</source>
        <translation>Enter the server address first.</translation>
    </message>
    <message>
        <source>无法从系统的密钥环读取同步密码：%1</source>
        <translation>The sync password could not be read from the system keyring: %1</translation>
    </message>
    <message>
        <source>同步设置无法写入设置文件 time.ini（文件只读或磁盘已满）。</source>
        <translation>The sync settings could not be written to the settings file time.ini (the file is read-only or the disk is full).</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环，密码无法保存。可以改用环境变量 VELMORA_CALDAV_PASSWORD 提供密码。</source>
        <translation>No system keyring is available, so the password cannot be saved. The environment variable VELMORA_CALDAV_PASSWORD can give it instead.</translation>
    </message>
    <message>
        <source>无法从系统的密钥环删除同步密码：%1</source>
        <translation>The sync password could not be removed from the system keyring: %1</translation>
    </message>
    <message>
        <source>无法把同步密码保存到系统的密钥环：%1</source>
        <translation>The sync password could not be saved in the system keyring: %1</translation>
    </message>
    <message>
        <source>重复规则 %1 在本程序中无法表示</source>
        <translation>Recurrence rule %1 cannot be represented in Velmora</translation>
    </message>
    <message>
        <source>按月的第 %1 日重复会跳过没有这一天的月份，本程序则在这些月份的最后一天提醒</source>
        <translation>Repeating on day %1 of the month skips months without that day; Velmora would ring on their last day</translation>
    </message>
    <message>
        <source>农历三十的规则会跳过只有二十九天的月份，本程序则在二十九日提醒</source>
        <translation>A lunar 30th rule skips 29-day months; Velmora would ring on the 29th</translation>
    </message>
    <message>
        <source>重复事件的提醒是一个固定的时刻</source>
        <translation>The repeating event&apos;s alarm is at a fixed moment</translation>
    </message>
    <message>
        <source>没有开始时间（DTSTART）</source>
        <translation>No start time (DTSTART)</translation>
    </message>
    <message>
        <source>无法识别的时区 %1</source>
        <translation>Unknown time zone %1</translation>
    </message>
    <message>
        <source>只保留了最早的一个提醒（共 %1 个）</source>
        <translation>Only the earliest of %1 alarms was kept</translation>
    </message>
    <message>
        <source>提醒的重复（REPEAT）没有保留</source>
        <translation>The alarm&apos;s repetition (REPEAT) was not kept</translation>
    </message>
    <message>
        <source>在提醒的时间响起：开始前 %1 分钟</source>
        <translation>Rings at the alarm time: %1 minutes before the start</translation>
    </message>
    <message>
        <source>在提醒的时间响起：开始后 %1 分钟</source>
        <translation>Rings at the alarm time: %1 minutes after the start</translation>
    </message>
    <message>
        <source>时间从时区 %1 换算为本机时间</source>
        <translation>Times converted from time zone %1 to local time</translation>
    </message>
    <message>
        <source>有不止一条重复规则（RRULE）</source>
        <translation>Has more than one recurrence rule (RRULE)</translation>
    </message>
    <message>
        <source>本程序的字段 %1 无法读取</source>
        <translation>Velmora field %1 cannot be read</translation>
    </message>
    <message>
        <source>重复次数（COUNT=%1）换成了结束日期 %2</source>
        <translation>Occurrence count (COUNT=%1) replaced by end date %2</translation>
    </message>
    <message>
        <source>例外日期（EXDATE）去掉的提醒在本程序中无法去掉</source>
        <translation>Rings removed by exception dates (EXDATE) cannot be removed here</translation>
    </message>
    <message>
        <source>略去了不在任何一次提醒上的例外日期（EXDATE）</source>
        <translation>Dropped exception dates (EXDATE) that match no ring</translation>
    </message>
    <message>
        <source>在本程序中的提醒时间会与原日程不同（首个不同：%1）</source>
        <translation>Would ring at different times than the original event (first difference: %1)</translation>
    </message>
    <message>
        <source>任务的日期、时间或日程无法读取</source>
        <translation>The task&apos;s date, time or schedule cannot be read</translation>
    </message>
    <message>
        <source>重复事件中有单独改动过的一次（RECURRENCE-ID），无法原样保留</source>
        <translation>A single occurrence of the series was changed (RECURRENCE-ID); it cannot be kept as it is</translation>
    </message>
    <message>
        <source>不是日程事件（%1），只导入 VEVENT</source>
        <translation>Not an event (%1); only VEVENTs are imported</translation>
    </message>
    <message>
        <source>事件已取消</source>
        <translation>The event was cancelled</translation>
    </message>
    <message>
        <source>有附加的日期（RDATE）</source>
        <translation>Has extra dates (RDATE)</translation>
    </message>
    <message>
        <source>有排除规则（EXRULE）</source>
        <translation>Has an exclusion rule (EXRULE)</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>不是 iCalendar 文件</source>
        <translation>Not an iCalendar file</translation>
    </message>
    <message>
        <source>导入 %1 个任务，其中 %2 个有调整；跳过 %3 个。</source>
        <translation>Imported %1 tasks, %2 of them adjusted; skipped %3.</translation>
    </message>
    <message>
        <source>调整：%1 — %2</source>
        <translation>Adjusted: %1 — %2</translation>
    </message>
    <message>
        <source>用法：velmora --sync</source>
        <translation>Usage: velmora --sync</translation>
    </message>
    <message>
        <source>没有设置同步：请先在同步设置中填写日历的地址。</source>
        <translation>Sync is not set up: enter the calendar&apos;s address in the sync settings first.</translation>
    </message>
    <message>
        <source>任务数据库无法读写：%1</source>
        <translation>The task database cannot be read or written: %1</translation>
    </message>
    <message>
        <source>同步失败：%1</source>
        <translation>Sync failed: %1</translation>
    </message>
    <message>
        <source>同步完成：上传 %1，接收 %2，冲突 %3。</source>
        <translation>Sync complete: %1 sent, %2 received, %3 conflicts.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 (冲突副本)</source>
        <translation>%1 (conflict copy)</translation>
    </message>
    <message>
        <source>任务数据库无法写入，服务器上的更改没有接收：%1</source>
        <translation>The task database cannot be written; the server&apos;s changes were not taken in: %1</translation>
    </message>
    <message>
        <source>%1 %2 %3</source>
        <extracomment>The next ring: date, weekday, time of day, as in 2027年09月15日 星期三 08:00</extracomment>
        <translation>%2 %1 %3</translation>
    </message>
    <message>
        <source>已完成，不再提醒</source>
        <translation>Ended, will not ring again</translation>
    </message>
    <message>
        <source>无法确定</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>%1（启用后）</source>
        <extracomment>A disabled task: when it would ring once enabled</extracomment>
        <translation>%1 (once enabled)</translation>
    </message>
    <message numerus="yes">
        <source>每 %n 分钟</source>
        <translation>
            <numerusform>every %n minute</numerusform>
            <numerusform>every %n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>每 %n 小时</source>
        <translation>
            <numerusform>every %n hour</numerusform>
            <numerusform>every %n hours</numerusform>
        </translation>
    </message>
    <message>
        <source>下次提醒:</source>
        <translation>Next:</translation>
    </message>
    <message numerus="yes">
        <source>%1,每隔%n天</source>
        <translation>
            <numerusform>%1, every %n day</numerusform>
            <numerusform>%1, every %n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1,每隔%n周的星期%3</source>
        <translation>
            <numerusform>%1, every %n week on %3</numerusform>
            <numerusform>%1, every %n weeks on %3</numerusform>
        </translation>
    </message>
    <message>
        <source>最多%1个字符</source>
        <translation>At most %1 characters</translation>
    </message>
    <message>
        <source>%1（Enter）</source>
        <translation>%1 (Enter)</translation>
    </message>
    <message>
        <source>%1（Esc）</source>
        <translation>%1 (Esc)</translation>
    </message>
    <message>
        <source>音铃声</source>
        <translation>Bell</translation>
    </message>
    <message>
        <source>小鸟声</source>
        <translation>Birdsong</translation>
    </message>
    <message>
        <source>报警声</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>无声音</source>
        <translation>No sound</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message numerus="yes">
        <source>%n 秒后%1。要放弃执行，请到提醒窗口。</source>
        <translation>
            <numerusform>%1 in %n second. To cancel it, use the reminder window.</numerusform>
            <numerusform>%1 in %n seconds. To cancel it, use the reminder window.</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <extracomment>Between the names of reminders in a line of them</extracomment>
        <translation>, </translation>
    </message>
    <message>
        <source>……</source>
        <translation>…</translation>
    </message>
    <message numerus="yes">
        <source>%n 个提醒等待签收：%1</source>
        <translation>
            <numerusform>%n reminder waiting: %1</numerusform>
            <numerusform>%n reminders waiting: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>还有 %n 个提醒</source>
        <translation>
            <numerusform>%n more reminder</numerusform>
            <numerusform>%n more reminders</numerusform>
        </translation>
    </message>
    <message>
        <source>错过的提醒</source>
        <translation>Missed reminders</translation>
    </message>
    <message>
        <source>到期的提醒</source>
        <translation>Due reminders</translation>
    </message>
    <message>
        <source>文件.ics</source>
        <extracomment>In the usage: the name of a calendar file to give</extracomment>
        <translation>FILE.ics</translation>
    </message>
    <message>
        <source>隐藏在托盘中启动（开机自动运行使用这种方式）</source>
        <translation>start hidden in the tray (as autostart does)</translation>
    </message>
    <message>
        <source>把日历文件中的事件导入任务列表</source>
        <translation>add the events of a calendar file to the task list</translation>
    </message>
    <message>
        <source>把全部任务导出到一个日历文件</source>
        <translation>write every task into one calendar file</translation>
    </message>
    <message>
        <source>与同步设置中的日历同步一次</source>
        <translation>sync once with the calendar of the sync settings</translation>
    </message>
    <message>
        <source>显示本说明</source>
        <translation>show this help</translation>
    </message>
    <message>
        <source>显示版本号</source>
        <translation>show the version</translation>
    </message>
    <message>
        <source>用法：%1</source>
        <extracomment>The first line of the usage; %1: the command</extracomment>
        <translation>Usage: %1</translation>
    </message>
    <message>
        <source>velmora：不认识的选项“%1”</source>
        <extracomment>%1: the option as typed</extracomment>
        <translation>velmora: unknown option &apos;%1&apos;</translation>
    </message>
    <message>
        <source>正月</source>
        <translation>1st month</translation>
    </message>
    <message>
        <source>二月</source>
        <translation>2nd month</translation>
    </message>
    <message>
        <source>三月</source>
        <translation>3rd month</translation>
    </message>
    <message>
        <source>四月</source>
        <translation>4th month</translation>
    </message>
    <message>
        <source>五月</source>
        <translation>5th month</translation>
    </message>
    <message>
        <source>六月</source>
        <translation>6th month</translation>
    </message>
    <message>
        <source>七月</source>
        <translation>7th month</translation>
    </message>
    <message>
        <source>八月</source>
        <translation>8th month</translation>
    </message>
    <message>
        <source>九月</source>
        <translation>9th month</translation>
    </message>
    <message>
        <source>十月</source>
        <translation>10th month</translation>
    </message>
    <message>
        <source>冬月</source>
        <translation>11th month</translation>
    </message>
    <message>
        <source>腊月</source>
        <translation>12th month</translation>
    </message>
    <message>
        <source>初一</source>
        <translation>1st day</translation>
    </message>
    <message>
        <source>初二</source>
        <translation>2nd day</translation>
    </message>
    <message>
        <source>初三</source>
        <translation>3rd day</translation>
    </message>
    <message>
        <source>初四</source>
        <translation>4th day</translation>
    </message>
    <message>
        <source>初五</source>
        <translation>5th day</translation>
    </message>
    <message>
        <source>初六</source>
        <translation>6th day</translation>
    </message>
    <message>
        <source>初七</source>
        <translation>7th day</translation>
    </message>
    <message>
        <source>初八</source>
        <translation>8th day</translation>
    </message>
    <message>
        <source>初九</source>
        <translation>9th day</translation>
    </message>
    <message>
        <source>初十</source>
        <translation>10th day</translation>
    </message>
    <message>
        <source>十一</source>
        <translation>11th day</translation>
    </message>
    <message>
        <source>十二</source>
        <translation>12th day</translation>
    </message>
    <message>
        <source>十三</source>
        <translation>13th day</translation>
    </message>
    <message>
        <source>十四</source>
        <translation>14th day</translation>
    </message>
    <message>
        <source>十五</source>
        <translation>15th day</translation>
    </message>
    <message>
        <source>十六</source>
        <translation>16th day</translation>
    </message>
    <message>
        <source>十七</source>
        <translation>17th day</translation>
    </message>
    <message>
        <source>十八</source>
        <translation>18th day</translation>
    </message>
    <message>
        <source>十九</source>
        <translation>19th day</translation>
    </message>
    <message>
        <source>二十</source>
        <translation>20th day</translation>
    </message>
    <message>
        <source>廿一</source>
        <translation>21st day</translation>
    </message>
    <message>
        <source>廿二</source>
        <translation>22nd day</translation>
    </message>
    <message>
        <source>廿三</source>
        <translation>23rd day</translation>
    </message>
    <message>
        <source>廿四</source>
        <translation>24th day</translation>
    </message>
    <message>
        <source>廿五</source>
        <translation>25th day</translation>
    </message>
    <message>
        <source>廿六</source>
        <translation>26th day</translation>
    </message>
    <message>
        <source>廿七</source>
        <translation>27th day</translation>
    </message>
    <message>
        <source>廿八</source>
        <translation>28th day</translation>
    </message>
    <message>
        <source>廿九</source>
        <translation>29th day</translation>
    </message>
    <message>
        <source>三十</source>
        <translation>30th day</translation>
    </message>
    <message>
        <source>闰%1</source>
        <extracomment>A leap lunar month: 闰六月</extracomment>
        <translation>leap %1</translation>
    </message>
    <message>
        <source>%1%2</source>
        <comment>lunar month and day</comment>
        <extracomment>A lunar date, the month then the day: 六月初一</extracomment>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1&#x3000;%2</source>
        <comment>the lunar date, then the day&apos;s names</comment>
        <extracomment>The lunar date, then the day&apos;s festival and solar term. Longer languages may break the line here (the caption has room for two lines).</extracomment>
        <translation>%1
%2</translation>
    </message>
    <message>
        <source>要开启智能运行吗？开启后，每次登录时Velmora都会在托盘中自动启动，按时为您进行任务安排。以后可以随时在托盘菜单的“智能运行”中更改。</source>
        <translation>Start Velmora automatically? It will then start in the tray each time you log in, so your tasks are handled on time. You can change this at any time with “Start with the desktop” in the tray menu.</translation>
    </message>
    <message>
        <source>没有设置更新网站（time.ini中[网络设置]的UpdateUrl），无法检查更新。</source>
        <translation>No update site is set (UpdateUrl in [网络设置] of time.ini), so nothing can be checked.</translation>
    </message>
    <message>
        <source>启动时没有从更新网站取得版本信息（网络不通或网站没有回应），无法检查更新。</source>
        <translation>No version information came from the update site at start-up (no network, or the site did not answer), so nothing can be checked.</translation>
    </message>
    <message>
        <source>正在从更新网站取得版本信息，请稍后再试。</source>
        <translation>Still fetching the version information from the update site. Please try again in a moment.</translation>
    </message>
    <message>
        <source>无法使用系统的密钥环：%1。任务数据库没有改动。</source>
        <translation>The system keyring cannot be used: %1. The task database was not changed.</translation>
    </message>
    <message>
        <source>设置文件 time.ini 无法写入（文件只读或磁盘已满）。任务数据库没有改动。</source>
        <translation>The settings file time.ini cannot be written (read-only file or full disk). The task database was not changed.</translation>
    </message>
    <message>
        <source>任务数据库无法重新加密：%1。数据库仍使用原来的密码。</source>
        <translation>The task database could not be re-encrypted: %1. It still uses its previous password.</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环</source>
        <translation>no system keyring is available</translation>
    </message>
    <message>
        <source>密钥环中没有这个数据文件夹的密钥</source>
        <translation>the keyring holds no key for this data folder</translation>
    </message>
    <message>
        <source>任务数据库已改用保存在系统密钥环中的密钥加密，以后的每日备份也使用该密钥。</source>
        <translation>The task database is now encrypted with a key kept in the system keyring. Daily backups will use that key too.</translation>
    </message>
    <message>
        <source>任务数据库已改回默认密码。密钥仍保存在系统密钥环中，用于打开此前的每日备份。</source>
        <translation>The task database uses the default password again. The key stays in the system keyring to open earlier daily backups.</translation>
    </message>
    <message>
        <source>任务数据库现在用公开的默认密码加密，本机其他能读到该文件的用户也能读出您的任务。要改用随机生成的密钥，并把它保存在系统的密钥环中吗？

以后要把任务搬到另一台电脑，请先在这里改回默认密码。</source>
        <translation>The task database is encrypted with the public default password, so other users of this computer who can read the file can read your tasks. Switch to a random key kept in the system keyring?

To move your tasks to another computer later, switch back to the default password here first.</translation>
    </message>
    <message>
        <source>任务数据库现在用保存在系统密钥环中的密钥加密。要改回公开的默认密码吗？

改回后可以把数据文件夹复制到另一台电脑使用，但本机其他能读到该文件的用户也能读出您的任务。</source>
        <translation>The task database is encrypted with a key kept in the system keyring. Switch back to the public default password?

The data folder can then be copied to another computer, but other users of this computer who can read the file can read your tasks.</translation>
    </message>
    <message>
        <source>任务数据库的密码由环境变量 VELMORA_DB_PASSWORD 指定，不能在这里更改。</source>
        <translation>The task database password is set by the VELMORA_DB_PASSWORD environment variable and cannot be changed here.</translation>
    </message>
    <message>
        <source>没有可用的系统密钥环，无法为任务数据库保存自己的密钥。</source>
        <translation>No system keyring is available to keep a key of your own for the task database.</translation>
    </message>
    <message>
        <source>任务数据库用保存在系统密钥环中的密钥加密，但现在无法取得该密钥：%1。为保护您的任务，程序没有改动该文件，现在退出。请解锁密钥环后再启动Velmora。</source>
        <translation>The task database is encrypted with a key kept in the system keyring, but the key cannot be obtained now: %1. To protect your tasks the file was left unchanged and Velmora will exit. Unlock the keyring, then start Velmora again.</translation>
    </message>
    <message>
        <source>数据文件夹中的锁文件 %1 无法使用：%2。无法确认Velmora是否已在运行。请检查该文件（它应是Velmora可以读写的普通文件，也可以删除它）后再启动。</source>
        <translation>The lock file %1 in the data folder cannot be used: %2. Velmora cannot tell whether it is already running. Check the file (it must be a regular file Velmora can read and write; you may also delete it), then start again.</translation>
    </message>
    <message>
        <source>任务数据库正在写入，请稍后再试</source>
        <translation>the task database is being written; try again shortly</translation>
    </message>
    <message>
        <source>日历服务器没有在时限内回答。</source>
        <translation>The calendar server did not answer in time.</translation>
    </message>
    <message>
        <source>日历服务器的回答太大。</source>
        <translation>The calendar server&apos;s answer is too large.</translation>
    </message>
    <message>
        <source>正在同步…</source>
        <translation>Syncing…</translation>
    </message>
    <message>
        <source>正在同步：接收 %1/%2</source>
        <translation>Syncing: receiving %1/%2</translation>
    </message>
    <message>
        <source>正在同步：上传 %1/%2</source>
        <translation>Syncing: sending %1/%2</translation>
    </message>
    <message>
        <source>%1：大于 %2 MB，未同步</source>
        <translation>%1: larger than %2 MB, not synced</translation>
    </message>
    <message>
        <source>%1：两个条目使用同一个UID，同步的是 %2，%3 未同步</source>
        <translation>%1: two items share one UID; %2 is synced, %3 is not</translation>
    </message>
    <message>
        <source>%1：文字超过 %2 个字符，未同步</source>
        <translation>%1: text longer than %2 characters, not synced</translation>
    </message>
    <message>
        <source>每次同步最多 %1 项，其余的下次同步。</source>
        <translation>A sync takes at most %1 items; the rest follow next time.</translation>
    </message>
    <message>
        <source>同步超过 %1 分钟，已停止，其余的下次同步。</source>
        <translation>The sync ran over %1 minutes and stopped; the rest follow next time.</translation>
    </message>
    <message>
        <source>同步时间已到，其余的下次同步。</source>
        <translation>The sync ran out of time; the rest follow next time.</translation>
    </message>
    <message>
        <source>另有 %1 项未同步。</source>
        <translation>%1 more not synced.</translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 个任务无法读取，已跳过。</source>
        <translation>
            <numerusform>%n more task cannot be read and was skipped.</numerusform>
            <numerusform>%n more tasks cannot be read and were skipped.</numerusform>
        </translation>
    </message>
    <message>
        <source>签收结果没有保存到任务数据库（磁盘已满、文件只读或被其他程序锁定）。本次运行中该任务仍按签收后的安排提醒，但退出程序后不会保留；请检查磁盘剩余空间和Pro_mdbs文件夹的权限。</source>
        <translation>Your answer was not saved to the task database (disk full, file read-only or locked by another program). For this run the task still follows the answer, but this is lost when the program exits. Please check the free disk space and the permissions of the Pro_mdbs folder.</translation>
    </message>
    <message>
        <source>任务“%1”无法读取，已跳过。</source>
        <translation>Task &quot;%1&quot; cannot be read and was skipped.</translation>
    </message>
    <message>
        <source>无法读取，已跳过</source>
        <translation>Cannot be read, skipped</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>Unreadable</translation>
    </message>
    <message>
        <source>UID 中有控制字符，无法原样保留</source>
        <translation>The UID contains control characters and cannot be kept as it is</translation>
    </message>
    <message>
        <source>UID 以空格开头或结尾，无法原样保留</source>
        <translation>The UID starts or ends with a space and cannot be kept as it is</translation>
    </message>
    <message>
        <source>文字中的控制字符换成了可见的符号</source>
        <translation>Control characters in the text were replaced with visible symbols</translation>
    </message>
</context>
<context>
    <name>velmora::FormAdd</name>
    <message>
        <source>确定修改</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>添加修改</source>
        <translation>Add or edit</translation>
    </message>
    <message>
        <source>或者点这里添加新的任务</source>
        <translation>or click here to add a new one</translation>
    </message>
    <message>
        <source>如果您只需要一个临时提醒，请点这里添加</source>
        <translation>Need just a quick reminder? Click here</translation>
    </message>
    <message>
        <source>任务名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>选择图标分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>工作</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>学习</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>生活</source>
        <translation>Life</translation>
    </message>
    <message>
        <source>情感</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>娱乐</source>
        <translation>Leisure</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>任务类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>错过提醒</source>
        <translation>If missed</translation>
    </message>
    <message>
        <source>设置该任务当电脑关机错过提醒时是否再次提醒</source>
        <translation>Whether the task still rings when the computer was off at its time</translation>
    </message>
    <message>
        <source>启用任务</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>设置该任务启用或者停止</source>
        <translation>Whether the task is switched on</translation>
    </message>
    <message>
        <source>执行方式：</source>
        <translation>Runs:</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>每周</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>每月</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>每年</source>
        <translation>Yearly</translation>
    </message>
    <message>
        <source>一次性</source>
        <translation>Once</translation>
    </message>
    <message>
        <source>软件启动时</source>
        <translation>At start-up</translation>
    </message>
    <message>
        <source>结束日期</source>
        <translation>Ends</translation>
    </message>
    <message>
        <source>具体分配：</source>
        <translation>Details:</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tu</translation>
    </message>
    <message>
        <source>三</source>
        <translation>We</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Th</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fr</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sa</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Su</translation>
    </message>
    <message>
        <source>重复执行</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>每隔</source>
        <translation>every</translation>
    </message>
    <message>
        <source>停止重复</source>
        <translation>Stop at</translation>
    </message>
    <message>
        <source>重复直到时间</source>
        <translation>Repeat until this time</translation>
    </message>
    <message>
        <source>说明...</source>
        <translation>Note...</translation>
    </message>
    <message>
        <source>提醒铃音：</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>任务备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>文件路径：</source>
        <translation>File:</translation>
    </message>
    <message>
        <source>浏览(&amp;O)...</source>
        <translation>Br&amp;owse...</translation>
    </message>
    <message>
        <source>运行测试</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>确定添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>一次性执行方式还可安排在当天内重复执行</source>
        <translation>A task that runs once can still repeat within its day.</translation>
    </message>
    <message>
        <source>该任务执行方式没有具体分配</source>
        <translation>This way of running has no details.</translation>
    </message>
    <message>
        <source>农历每年</source>
        <translation>Lunar yearly</translation>
    </message>
    <message>
        <source>工作日</source>
        <translation>Workdays</translation>
    </message>
    <message>
        <source>三十在小月落在廿九</source>
        <translation>Day 30 falls on the 29th in a 29-day month</translation>
    </message>
    <message>
        <source>法定节假日不执行，调休上班日照常执行</source>
        <translation>Skips public holidays, runs on make-up workdays</translation>
    </message>
    <message>
        <source>执行时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>开始日期</source>
        <translation>Starts</translation>
    </message>
    <message>
        <source>图标分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>农历月份</source>
        <translation>Lunar month</translation>
    </message>
    <message>
        <source>农历日期</source>
        <translation>Lunar day</translation>
    </message>
    <message>
        <source>重复间隔单位</source>
        <translation>Repeat unit</translation>
    </message>
    <message>
        <source>重复间隔</source>
        <translation>Repeat interval</translation>
    </message>
    <message>
        <source>倒数秒数</source>
        <translation>Countdown in seconds</translation>
    </message>
    <message>
        <source>几号</source>
        <translation>Day of the month</translation>
    </message>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message numerus="yes">
        <source>每隔%1天</source>
        <extracomment>%1 stands where the number box is.</extracomment>
        <translation>
            <numerusform>Every %1 day</numerusform>
            <numerusform>Every %1 days</numerusform>
        </translation>
    </message>
    <message>
        <source>间隔天数</source>
        <translation>Days between runs</translation>
    </message>
    <message numerus="yes">
        <source>每隔%1周 星期%2</source>
        <extracomment>%1 stands where the number box is, %2 where the weekday boxes are.</extracomment>
        <translation>
            <numerusform>Every %1 week on %2</numerusform>
            <numerusform>Every %1 weeks on %2</numerusform>
        </translation>
    </message>
    <message>
        <source>间隔周数</source>
        <translation>Weeks between runs</translation>
    </message>
    <message>
        <source>每月%1日</source>
        <extracomment>%1 stands where the day box is.</extracomment>
        <translation>Day %1 of every month</translation>
    </message>
    <message>
        <source>每年%1月%2日</source>
        <extracomment>%1 stands where the month box is, %2 where the day box is.</extracomment>
        <translation>Every year, month %1 day %2</translation>
    </message>
    <message>
        <source>月份</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>农历%1</source>
        <extracomment>%1 stands where the lunar month and day lists are.</extracomment>
        <translation>Lunar %1</translation>
    </message>
    <message numerus="yes">
        <source>小时</source>
        <extracomment>The repeat unit, after the number of minutes or hours.</extracomment>
        <translation>
            <numerusform>hour</numerusform>
            <numerusform>hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>分钟</source>
        <translation>
            <numerusform>minute</numerusform>
            <numerusform>minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>倒数%1秒后执行任务</source>
        <extracomment>%1 stands where the seconds box is.</extracomment>
        <translation>
            <numerusform>In %1 second, run the task</numerusform>
            <numerusform>In %1 seconds, run the task</numerusform>
        </translation>
    </message>
    <message>
        <source>未选择图标分类</source>
        <translation>No category</translation>
    </message>
</context>
<context>
    <name>velmora::FormAddt</name>
    <message>
        <source>添加临时提醒任务</source>
        <translation>Add a temporary reminder</translation>
    </message>
    <message>
        <source>任务名称：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>图标分类：</source>
        <translation>Category:</translation>
    </message>
    <message>
        <source>执行时间：</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>执行日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>提醒铃音：</source>
        <translation>Sound:</translation>
    </message>
    <message>
        <source>浏览(&amp;B)...</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>任务备注：</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>确定添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>确定修改</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>输入您的任务名称。</source>
        <translation>Enter a name for the task.</translation>
    </message>
    <message>
        <source>您设定的任务执行时间相对于系统时间已经过期，请重新设定!</source>
        <translation>The time you set has already passed. Please set it again.</translation>
    </message>
    <message>
        <source>临时提醒</source>
        <translation>Temporary reminder</translation>
    </message>
</context>
<context>
    <name>velmora::FormList</name>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>下面是任务列表，双击任务可以查看具体信息详情</source>
        <translation>Your tasks. Double-click a task to see its details.</translation>
    </message>
    <message>
        <source>有提醒正在响铃，请先签收或稍后提醒后再操作任务列表</source>
        <translation>A reminder is ringing: answer or snooze it to use the task list.</translation>
    </message>
    <message>
        <source>下次提醒：%1</source>
        <extracomment>The tooltip&apos;s second line: when the task rings next</extracomment>
        <translation>Next ring: %1</translation>
    </message>
</context>
<context>
    <name>velmora::FormRing</name>
    <message>
        <source>任务名称:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>任务类型:</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>执行时间:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>任务备注:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>A button&apos;s caption and the key that presses it, e.g. 签收关闭（Enter）</extracomment>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>velmora::FormRingList</name>
    <message>
        <source>任务名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>执行时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>任务备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>提醒列表</source>
        <translation>Reminders</translation>
    </message>
    <message>
        <source>Enter：签收选中的提醒；%1、%2 或 %3：稍后提醒</source>
        <extracomment>The keys of the reminder list&apos;s lines</extracomment>
        <translation>Enter: dismiss the selected reminder; %1, %2 or %3: snooze it</translation>
    </message>
    <message>
        <source>全部签收(&amp;A)</source>
        <translation>Dismiss &amp;all</translation>
    </message>
    <message>
        <source>全部稍后提醒(&amp;L)</source>
        <translation>Snooze a&amp;ll</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个提醒</source>
        <translation>
            <numerusform>%n reminder</numerusform>
            <numerusform>%n reminders</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter 签收，Alt+S 稍后提醒</source>
        <translation>Enter dismisses, Alt+S snoozes</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>签收</source>
        <translation>Dismiss</translation>
    </message>
</context>
<context>
    <name>velmora::FormShow</name>
    <message>
        <source>任务信息</source>
        <translation>Task details</translation>
    </message>
</context>
<context>
    <name>velmora::NumberBox</name>
    <message>
        <source>增大</source>
        <translation>Increase</translation>
    </message>
    <message>
        <source>减小</source>
        <translation>Decrease</translation>
    </message>
</context>
<context>
    <name>velmora::SkinCloseButton</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭（Esc）</source>
        <translation>Close (Esc)</translation>
    </message>
</context>
<context>
    <name>velmora::SyncSettingsDialog</name>
    <message>
        <source>同步设置</source>
        <translation>Sync settings</translation>
    </message>
    <message>
        <source>服务器地址(&amp;S)：</source>
        <translation>&amp;Server address:</translation>
    </message>
    <message>
        <source>用户名(&amp;U)：</source>
        <translation>&amp;User name:</translation>
    </message>
    <message>
        <source>密码(&amp;P)：</source>
        <translation>&amp;Password:</translation>
    </message>
    <message>
        <source>服务器地址是日历集合的地址，不存在时会自动创建。密码保存在系统的密钥环中，不写入设置文件。</source>
        <translation>The server address is the calendar collection&apos;s address; a missing collection is created. The password is kept in the system keyring, never in the settings file.</translation>
    </message>
    <message>
        <source>上次同步：</source>
        <translation>Last sync:</translation>
    </message>
    <message>
        <source>尚未同步</source>
        <translation>Not synced yet</translation>
    </message>
    <message>
        <source>立即同步(&amp;Y)</source>
        <translation>S&amp;ync now</translation>
    </message>
    <message>
        <source>保存(&amp;O)</source>
        <translation>Sa&amp;ve</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>由环境变量 VELMORA_CALDAV_PASSWORD 提供</source>
        <translation>Set by the environment variable VELMORA_CALDAV_PASSWORD</translation>
    </message>
    <message>
        <source>正在从密钥环读取…</source>
        <translation>Reading from the keyring…</translation>
    </message>
</context>
<context>
    <name>velmora::TaskCommands</name>
    <message>
        <source>任务菜单</source>
        <translation>Task menu</translation>
    </message>
    <message>
        <source>任务详情(&amp;I)</source>
        <translation>Task &amp;info</translation>
    </message>
    <message>
        <source>添加任务(&amp;A)</source>
        <translation>&amp;Add task</translation>
    </message>
    <message>
        <source>修改任务(&amp;E)</source>
        <translation>&amp;Edit task</translation>
    </message>
    <message>
        <source>删除任务(&amp;D)</source>
        <translation>&amp;Delete task</translation>
    </message>
    <message>
        <source>临时提醒(&amp;B)</source>
        <translation>Temporary &amp;reminder</translation>
    </message>
</context>
<context>
    <name>velmora::TimeMain</name>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>打开任务列表</source>
        <translation>Open the task list</translation>
    </message>
    <message>
        <source>添加新的时间安排</source>
        <translation>Add a new task</translation>
    </message>
    <message>
        <source>软件相关设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Velmora:合理帮您安排各种事务!</source>
        <translation>Velmora: your tasks, well arranged!</translation>
    </message>
    <message>
        <source>任务列表</source>
        <translation>Task list</translation>
    </message>
    <message>
        <source>添加任务</source>
        <translation>Add task</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>A tooltip with its key, as in 打开任务列表（Ctrl+L）</extracomment>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>velmora::VelmoraApp</name>
    <message>
        <source>显示/隐藏主窗口(&amp;N)</source>
        <translation>Show/hide the &amp;main window</translation>
    </message>
    <message>
        <source>关于Velmora(&amp;T)...</source>
        <translation>A&amp;bout Velmora...</translation>
    </message>
    <message>
        <source>智能运行(&amp;K)</source>
        <translation>&amp;Start with the desktop</translation>
    </message>
    <message>
        <source>任务列表(&amp;L)</source>
        <translation>Task &amp;list</translation>
    </message>
    <message>
        <source>添加任务(&amp;A)</source>
        <translation>&amp;Add task</translation>
    </message>
    <message>
        <source>临时提醒(&amp;B)</source>
        <translation>Temporary &amp;reminder</translation>
    </message>
    <message>
        <source>检查更新(&amp;U)</source>
        <translation>Check for &amp;updates</translation>
    </message>
    <message>
        <source>退出(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>导入(&amp;I)...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>导出(&amp;E)...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>同步设置(&amp;S)...</source>
        <translation>S&amp;ync settings...</translation>
    </message>
    <message>
        <source>数据加密(&amp;D)...</source>
        <translation>&amp;Data encryption...</translation>
    </message>
</context>
</TS>
